// Vertex lighting of the per-pixel lighting modifier: four directional lights and an ambient
// term. The static technique multiplies the light by Color, the skinned one does not.
// Dir[k] is the way light k travels (a light pointing down is (0, -1, 0)), so a surface facing
// the light's source, against Dir[k], is lit: -Dir[k] · n. The lit terrain reads them the same.

float4 Color = {1, 1, 1, 1};
float4x4 matWorldViewProj;
float4x4 mWorldView;
float4x4 mRot;
float4x4 Bones[55];
float4 Ambient;
float4 Dir[4];
float4 DirColor[4];

// Stage 0: the material texture.
sampler Base = sampler_state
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
        vec3 n = aNormal * mat3(mRot);
        vec4 c = Ambient;
        for (int k = 0; k < 4; ++k) {
            c += clamp(dot(-Dir[k].xyz, n), 0.0, 1.0) * DirColor[k];
        }
        gl_Position = P * matWorldViewProj;
        vDiffuse = c * Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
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
        vec3 n = SkinNormal(aNormal) * mat3(mRot);
        vec4 c = Ambient;
        for (int k = 0; k < 4; ++k) {
            c += clamp(dot(-Dir[k].xyz, n), 0.0, 1.0) * DirColor[k];
        }
        gl_Position = P * matWorldViewProj;
        vDiffuse = c;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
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
        ColorOp[1] = Disable;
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
        ColorOp[1] = Disable;
        VertexShader = SkinnedVS;
    }
}
