// The terrain. Its passes draw the same vertices with the same position code, declared
// invariant, so the later ones meet the first one's depth exactly (LessEqual, no depth writes):
//   Terra         each material's solid triangles, opaque;
//   TerraBlend    each material's blended triangles added over the black underlay (their alphas
//                 sum to one at every point, so the sum is the linear blend);
//   LightedTerra  the whole surface once, multiplying the frame by the light (at most 1, as the
//                 lit models' light is, so both look alike under the same lights);
//   FogTerra      the whole surface once more, laying the fog colour over it with distance;
//   TerraBlendAlpha  a decal: its picture lit and fogged as the ground under it, blended by alpha.
// Dir[k] is the way light k travels, so a surface facing against it is lit: -Dir[k] . n.

float4x4 matWorldViewProj;
float4x4 mWorldView;
float4x4 mRot;
float4 Ambient = {0.5, 0.5, 0.5, 1};
float4 Dir[4];
float4 DirColor[4];
float4 FogColor = {0.5, 0.5, 0.5, 1};
float fgDistance = 300;
float isFogged = 1;

// Stage 0: the material or decal picture. Addressing is left to the device: the terrain wraps,
// a decal sets border addressing while it draws.
sampler Base = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

shared
{
    float saturate(float x) { return clamp(x, 0.0, 1.0); }

    vec3 Light(vec3 n)
    {
        vec3 c = Ambient.rgb;
        for (int k = 0; k < 4; ++k) {
            c += saturate(dot(-Dir[k].xyz, n)) * DirColor[k].rgb;
        }
        return c;
    }

    // None near the eye, growing with the square of the distance, whole at fgDistance.
    float Fog(float depth)
    {
        float f = saturate(depth / max(fgDistance, 0.001));
        return f * f;
    }
}

varying
{
    vec3 vNormal;
    float vDepth;
}

vertexshader SurfaceVS
{
    invariant gl_Position;
    void main()
    {
        gl_Position = aPosition * matWorldViewProj;
        vNormal = aNormal * mat3(mRot);
        vDepth = (aPosition * mWorldView).z;
        vDiffuse = aDiffuse;
        vTexCoord0 = aTexCoord0;
    }
}

pixelshader MaterialPS
{
    void main()
    {
        FragColor = vec4(texture(Base, vTexCoord0.xy).rgb, vDiffuse.a);
    }
}

pixelshader LightPS
{
    void main()
    {
        FragColor = vec4(clamp(Light(normalize(vNormal)), 0.0, 1.0) * vDiffuse.rgb, 1.0);
    }
}

pixelshader FogPS
{
    void main()
    {
        FragColor = vec4(FogColor.rgb, Fog(vDepth));
    }
}

pixelshader DecalPS
{
    void main()
    {
        vec4 picture = texture(Base, vTexCoord0.xy);
        vec3 lit = picture.rgb * clamp(Light(normalize(vNormal)), 0.0, 1.0) * vDiffuse.rgb;
        FragColor = vec4(mix(lit, FogColor.rgb, Fog(vDepth) * isFogged), picture.a * vDiffuse.a);
    }
}

technique Terra
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = false;
        CullMode = CCW;
        VertexShader = SurfaceVS;
        PixelShader = MaterialPS;
    }
}

technique TerraBlend
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        CullMode = CCW;
        VertexShader = SurfaceVS;
        PixelShader = MaterialPS;
    }
}

technique LightedTerra
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = Zero;
        DestBlend = SrcColor;
        CullMode = CCW;
        VertexShader = SurfaceVS;
        PixelShader = LightPS;
    }
}

technique FogTerra
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CCW;
        VertexShader = SurfaceVS;
        PixelShader = FogPS;
    }
}

technique TerraBlendAlpha
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CCW;
        VertexShader = SurfaceVS;
        PixelShader = DecalPS;
    }
}
