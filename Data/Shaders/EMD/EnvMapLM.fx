// As EnvMap with the base multiplied by a light map; every 2D map reads the first coordinates.

float4 Color = {1, 1, 1, 1};
float4x4 matWorldViewProj;
float4x4 mRot;
float4x4 mWorld;
float4x4 mView;
float4x4 mInvView;
float4x4 Bones[55];

// Stage 0: the base texture.
sampler Base = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

// Stage 1: the light map.
sampler LightMap = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

// Stage 2: the environment cube map.
samplerCUBE Cube = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

// Stage 3: the reflection mask.
sampler Mask = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

varying
{
    vec3 vReflect;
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
        // Reflection of the view ray in view space, turned back into world directions.
        vec3 viewPos = ((P * mWorld) * mView).xyz;
        vec3 n = normalize((N * mat3(mRot)) * mat3(mView));
        vec3 e = 2.0 * dot(-viewPos, n) * n + viewPos;
        vReflect = e * mat3(mInvView);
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
        // Reflection of the view ray in view space, turned back into world directions.
        vec3 viewPos = ((P * mWorld) * mView).xyz;
        vec3 n = normalize((N * mat3(mRot)) * mat3(mView));
        vec3 e = 2.0 * dot(-viewPos, n) * n + viewPos;
        vReflect = e * mat3(mInvView);
    }
}

pixelshader EnvLMPS
{
    void main()
    {
        vec4 base = texture(Base, vTexCoord0.xy) * texture(LightMap, vTexCoord0.xy);
        float k = texture(Mask, vTexCoord0.xy).r;
        FragColor = (base * (1.0 - k) + texture(Cube, vReflect) * k) * vDiffuse;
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
        PixelShader = EnvLMPS;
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
        PixelShader = EnvLMPS;
    }
}
