// Texture x Color x light map through the fixed-function stages. Stage 1 reads the coordinate
// set that the device's stage 1 index chooses (the saver sets it to the first).

float4 Color = {1, 1, 1, 1};
float4x4 matWorldViewProj;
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

vertexshader StaticVS
{
    void main()
    {
        vec4 P = vec4(aPosition.xyz, 1.0);
        gl_Position = P * matWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
        vTexCoord1 = vec4(aTexCoord1.xy, 0.0, 1.0);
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

    void main()
    {
        vec4 P = SkinPosition(vec4(aPosition.xyz, 1.0));
        gl_Position = P * matWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
        vTexCoord1 = vec4(aTexCoord1.xy, 0.0, 1.0);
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
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Texture;
        AlphaArg2[0] = Diffuse;
        ColorOp[1] = Modulate;
        ColorArg1[1] = Texture;
        ColorArg2[1] = Current;
        AlphaOp[1] = Disable;
        VertexShader = StaticVS;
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
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Texture;
        AlphaArg2[0] = Diffuse;
        ColorOp[1] = Modulate;
        ColorArg1[1] = Texture;
        ColorArg2[1] = Current;
        AlphaOp[1] = Disable;
        VertexShader = SkinnedVS;
    }
}
