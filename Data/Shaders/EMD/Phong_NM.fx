// Normal-mapped light from the fixed direction; the normal map's alpha scales the highlight.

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

// Stage 1: the normal map, alpha = highlight mask.
sampler NormalMap = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

varying
{
    vec3 vLight;
    vec3 vViewer;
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
        // A tangent frame from the normal alone; its rows take world directions into it.
        vec3 n = N;
        vec3 t = normalize(cross(vec3(0.0, 1.0, 1.0), n));
        mat3 rot = mat3(mRot);
        vec3 r0 = t * rot;
        vec3 r1 = cross(t, n) * rot;
        vec3 r2 = n * rot;
        vec3 l = normalize(vec3(0.5));
        vec3 v = view_position.xyz - (P * mWorld).xyz;
        vLight = vec3(dot(r0, l), dot(r1, l), dot(r2, l));
        vViewer = vec3(dot(r0, v), dot(r1, v), dot(r2, v));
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
        // A tangent frame from the normal alone; its rows take world directions into it.
        vec3 n = N;
        vec3 t = normalize(cross(vec3(0.0, 1.0, 1.0), n));
        mat3 rot = mat3(mRot);
        vec3 r0 = t * rot;
        vec3 r1 = cross(t, n) * rot;
        vec3 r2 = n * rot;
        vec3 l = normalize(vec3(0.5));
        vec3 v = view_position.xyz - (P * mWorld).xyz;
        vLight = vec3(dot(r0, l), dot(r1, l), dot(r2, l));
        vViewer = vec3(dot(r0, v), dot(r1, v), dot(r2, v));
    }
}

pixelshader NormalMapPS
{
    void main()
    {
        vec4 base = texture(Base, vTexCoord0.xy);
        vec4 m = texture(NormalMap, vTexCoord0.xy);
        vec3 n = 2.0 * (m.rgb - 0.5);
        vec3 l = vLight;
        float d = clamp(dot(n, l), 0.0, 1.0);
        float shadow = clamp(4.0 * d, 0.0, 1.0);
        vec3 r = normalize(2.0 * d * n - l);
        float s = pow(clamp(dot(r, normalize(vViewer)), 0.0, 1.0), 32.0) * shadow;
        FragColor = vec4(base.rgb * (0.2 + d) + s * m.a, base.a) * vDiffuse;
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
        PixelShader = NormalMapPS;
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
        PixelShader = NormalMapPS;
    }
}
