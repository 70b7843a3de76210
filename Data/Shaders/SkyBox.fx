// The sky box: six pictures on a box that stays centred on the camera. The node sets
// mWorldViewProj (with the view's translation removed) and Color (white, its alpha the box's
// power), binds each side's picture to stage 0 and clamps its addressing so the edges meet.
// Neither technique tests or writes depth: the box lies behind everything, however far the
// far plane is.

float4x4 mWorldViewProj;
float4 Color = {1, 1, 1, 1};

// Stage 0: the side's picture.
sampler Side = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

vertexshader SkyVS
{
    void main()
    {
        gl_Position = vec4(aPosition.xyz, 1.0) * mWorldViewProj;
        vDiffuse = Color;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    }
}

// Fully opaque: the pictures replace whatever was there.
technique SkyBox
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = SelectArg2;
        AlphaArg2[0] = Diffuse;
        ColorOp[1] = Disable;
        VertexShader = SkyVS;
    }
}

// Faded: laid over what is there by Color's alpha.
technique SkyBoxBlend
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        AlphaOp[0] = SelectArg2;
        AlphaArg2[0] = Diffuse;
        ColorOp[1] = Disable;
        VertexShader = SkyVS;
    }
}
