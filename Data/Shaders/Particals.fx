// Particles of the point and box emitters: each particle is six corners of a square that faces
// the camera. A vertex brings the corner (position), the particle's place (normal), its colour,
// texture coordinates, and in its second coordinate set the spin rate and half the size. The
// emitter sets matWorldViewProj (view times projection), mRot (the camera's rotation) and fTime
// (seconds since the emitter was made: every particle of one spin rate shows the same turn).

float4x4 matWorldViewProj;
float4x4 mRot;
float fTime = 0.0;

// Stage 0: the particle texture.
sampler Sprite = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

vertexshader ParticleVS
{
    void main()
    {
        float angle = fTime * aTexCoord1.x;
        float c = cos(angle);
        float s = sin(angle);
        vec3 corner = aPosition.xyz;
        vec4 turned = vec4((c * corner.x + s * corner.y) * aTexCoord1.y, (c * corner.y - s * corner.x) * aTexCoord1.y,
                           corner.z, 1.0);
        vec4 P = turned * mRot;
        P = vec4(P.xyz + aNormal, 1.0);
        gl_Position = P * matWorldViewProj;
        vDiffuse = aDiffuse;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    }
}

pixelshader ParticlePS
{
    void main()
    {
        FragColor = texture(Sprite, vTexCoord0.xy) * vDiffuse;
    }
}

// Light added to the frame: the colour weighed by its alpha.
technique ParticaleBlend
{
    pass P0
    {
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        CullMode = None;
        VertexShader = ParticleVS;
        PixelShader = ParticlePS;
    }
}

// Blended over the frame by the texture's alpha times the particle's.
technique ParticaleAlpha
{
    pass P0
    {
        ZWriteEnable = false;
        AlphaTestEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        VertexShader = ParticleVS;
        PixelShader = ParticlePS;
    }
}
