// Phong with the base multiplied by a light map read with the second coordinates.

float4 Color = {1, 1, 1, 1};
float4x4 matWorldViewProj;
float4x4 mWorld;
float4x4 mRot;
float4 view_position;
float4x4 Bones[55];

// Stage 0: the base texture.
sampler Base = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

// Stage 1: the light map, second coordinates.
sampler LightMap = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

varying
{
    vec3 vNormal;
    vec3 vViewer;
}

shared
{
    // The fixed light (0.5, 0.5, 0.5), left unnormalised. Returns the diffuse factor d and the
    // specular term.
    vec2 PhongLight(vec3 n, vec3 viewer, float exponent)
    {
        vec3 l = vec3(0.5);
        float d = clamp(dot(n, l), 0.0, 1.0);
        float shadow = clamp(4.0 * d, 0.0, 1.0);
        vec3 r = normalize(2.0 * d * n - l);
        float s = pow(clamp(dot(r, normalize(viewer)), 0.0, 1.0), exponent) * shadow;
        return vec2(d, s);
    }
}

vertexshader StaticVS
{
    void main()
    {
        vec4 P = vec4(aPosition.xyz, 1.0);
        vec3 N = aNormal;
        gl_Position = P * matWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
        vTexCoord1 = vec4(aTexCoord1.xy, 0.0, 1.0);
        vNormal = N * mat3(mRot);
        vViewer = view_position.xyz - (P * mWorld).xyz;
    }
}

vertexshader SkinnedVS
{
    // Blended by up to four bones; a zero weight ends the blend, whatever follows it.
    vec4 SkinPosition(vec4 p)
    {
        vec4 w = aBlendWeights;
        uvec4 i = aBlendIndices;
        vec3 r = (p * Bones[i.x]).xyz * w.x;
        if (w.y > 0.0) {
            r += (p * Bones[i.y]).xyz * w.y;
            if (w.z > 0.0) {
                r += (p * Bones[i.z]).xyz * w.z;
                if (w.w > 0.0) {
                    r += (p * Bones[i.w]).xyz * w.w;
                }
            }
        }
        return vec4(r, 1.0);
    }
    vec3 SkinNormal(vec3 n)
    {
        vec4 w = aBlendWeights;
        uvec4 i = aBlendIndices;
        vec3 r = (n * mat3(Bones[i.x])) * w.x;
        if (w.y > 0.0) {
            r += (n * mat3(Bones[i.y])) * w.y;
            if (w.z > 0.0) {
                r += (n * mat3(Bones[i.z])) * w.z;
                if (w.w > 0.0) {
                    r += (n * mat3(Bones[i.w])) * w.w;
                }
            }
        }
        return r;
    }

    void main()
    {
        vec4 P = SkinPosition(vec4(aPosition.xyz, 1.0));
        vec3 N = SkinNormal(aNormal);
        gl_Position = P * matWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
        vTexCoord1 = vec4(aTexCoord1.xy, 0.0, 1.0);
        vNormal = N * mat3(mRot);
        vViewer = view_position.xyz - (P * mWorld).xyz;
    }
}

pixelshader PhongPS
{
    void main()
    {
        vec4 base = texture(Base, vTexCoord0.xy) * texture(LightMap, vTexCoord1.xy);
        vec2 light = PhongLight(vNormal, vViewer, 8.0);
        FragColor = vec4(base.rgb * 0.2 + light.x * base.rgb + light.y, base.a) * vDiffuse;
    }
}

technique RenderEMD
{
    pass P0
    {
        AlphaTestEnable = true;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = StaticVS;
        PixelShader = PhongPS;
    }
}

technique RenderEMD_Anim
{
    pass P0
    {
        AlphaTestEnable = true;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = SkinnedVS;
        PixelShader = PhongPS;
    }
}
