// A full-screen pass that adds its source texture (stage 0) to the frame: red, green and blue
// with alpha 1, both blend factors one, no depth test.

sampler Source = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

pixelshader Copy
{
    void main()
    {
        FragColor = vec4(texture(Source, vTexCoord0.xy).rgb, 1.0);
    }
}

technique Screen
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
        CullMode = None;
        PixelShader = Copy;
    }
}
