// The water's normal map from its height field: a Sobel filter over the 128 x 128 16-bit height
// texture (wrapping, so the map tiles as the field does), written as normals in 0 ... 1 into the
// 256 x 256 target. Heights arrive as (fixed-point height + 32768) / 65535 with 1.0 = 16384, so a
// step of one texel value is 4 height units; a texel is 1/16 of a height unit wide, which gives
// the ripples slopes of about one half.

// Stage 0: the height field.
sampler Height = sampler_state
{
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

shared
{
    const float kTexel = 1.0 / 128.0;
    const float kUnitsPerStep = 65535.0 / 16384.0;
    const float kTexelsPerUnit = 16.0;

    float H(vec2 at, float dx, float dy) { return texture(Height, at + vec2(dx, dy) * kTexel).r * kUnitsPerStep; }
}

pixelshader NormalPS
{
    void main()
    {
        vec2 at = vTexCoord0.xy;
        float gx = (H(at, 1, -1) + 2.0 * H(at, 1, 0) + H(at, 1, 1)) - (H(at, -1, -1) + 2.0 * H(at, -1, 0) + H(at, -1, 1));
        float gy = (H(at, -1, 1) + 2.0 * H(at, 0, 1) + H(at, 1, 1)) - (H(at, -1, -1) + 2.0 * H(at, 0, -1) + H(at, 1, -1));
        // The Sobel sums are eight times the rise per texel.
        vec2 slope = vec2(gx, gy) / 8.0 * kTexelsPerUnit;
        vec3 n = normalize(vec3(-slope, 1.0));
        FragColor = vec4(n * 0.5 + 0.5, 1.0);
    }
}

technique NormalMap
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        CullMode = None;
        PixelShader = NormalPS;
    }
}
