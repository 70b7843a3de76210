// The glow post effect. The post-process filters run the glow chain on this effect:
// "Glow" picks the bright parts of the frame into the small target, four "Bloom" passes blur
// them, and "Screen" adds the result to the frame. The filters set fTexelSizeX and
// fTexelSizeY to the texel size of the texture each pass reads; the glow node sets the rest.

float fLuminance = 0.08;
float fWhiteCutoff = 0.4;
float fPower = 0.25;
float fTexelSizeX = 0.0009765625;
float fTexelSizeY = 0.0013020834;

// Stage 0: the chain's source.
sampler Source = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

shared
{
    // The texel and its four diagonal neighbours 1.5 texels away, averaged.
    vec4 FiveTapAverage(vec2 uv)
    {
        vec2 d = vec2(fTexelSizeX, fTexelSizeY) * 1.5;
        vec4 sum = texture(Source, uv);
        sum += texture(Source, uv + vec2(-d.x, -d.y));
        sum += texture(Source, uv + vec2(d.x, -d.y));
        sum += texture(Source, uv + vec2(-d.x, d.y));
        sum += texture(Source, uv + vec2(d.x, d.y));
        return sum / 5.0;
    }
}

pixelshader BrightPass
{
    void main()
    {
        vec3 c = FiveTapAverage(vTexCoord0.xy).rgb;
        c = c * 0.38 / (fLuminance + 0.001);
        c = c * (1.0 + c / (fWhiteCutoff * fWhiteCutoff));
        c = max(c - 10.0, 0.0);
        c = c / (10.0 + c);
        c = c * fPower;
        FragColor = vec4(c, 1.0);
    }
}

pixelshader Blur
{
    void main()
    {
        FragColor = FiveTapAverage(vTexCoord0.xy);
    }
}

pixelshader Copy
{
    void main()
    {
        FragColor = vec4(texture(Source, vTexCoord0.xy).rgb, 1.0);
    }
}

technique Glow
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        PixelShader = BrightPass;
    }
}

technique Bloom
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = false;
        CullMode = None;
        PixelShader = Blur;
    }
}

// The chain's last stage: the blurred glow added to the frame.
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
