// Grass clumps on the terrain, swaying in the wind. Every vertex of a clump carries the corner's
// offset from the clump's root centre in its position and the centre itself in its normal: the
// blade is placed at offset + centre and its point moves sideways in proportion to the offset's
// height, so the roots stay while the tips sway. The sway's frequencies are whole multiples of
// 0.25 radians a second, so it repeats exactly every 8π seconds, where the grass modifier wraps
// fTime.
//
// The blades are lit like ground facing up (the terrain's ambient and direction lights, at most
// 1) and
// fogged like the terrain: towards FogColor by the square of view-space depth / fgDistance
// while isFogged.

float4x4 matWorldViewProj;
float4x4 mWorldView;
float4x4 mRot;
float fTime = 0.0;
float4 Ambient = {0.5, 0.5, 0.5, 1};
float4 Dir[4];
float4 DirColor[4];
float4 FogColor = {0.5, 0.5, 0.5, 1};
float fgDistance = 300.0;
float isFogged = 1.0;

// Stage 0: the blade picture; its alpha cuts the blades out.
sampler Blade = sampler_state
{
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

varying
{
    float vFog;
}

shared
{
    const float kSwayBase = 0.25;

    // How far a point one unit above the root moves along x and z at time t.
    vec2 Sway(float t, vec3 c)
    {
        float w = kSwayBase * t;
        float dx = 0.5 * (0.1 * sin(4.0 * w + c.x) + 0.05 * sin(3.0 * w + 4.0 + c.z) +
                          0.15 * sin(6.0 * w + 1.0 + c.z) + 0.075 * sin(w + 10.0 + c.z));
        float dz = 0.75 * (0.2 * sin(2.0 * w + c.x) + 0.05 * sin(4.0 * w + 4.0 + c.z) +
                           0.1 * sin(w + 1.0 + c.z) + 0.075 * sin(6.0 * w + 10.0 + c.z));
        return vec2(dx, dz);
    }
}

vertexshader GrassVS
{
    void main()
    {
        vec3 offset = aPosition.xyz;
        vec3 centre = aNormal;
        vec2 sway = Sway(fTime, centre);
        vec4 P = vec4(offset + centre, 1.0);
        P.x += sway.x * offset.y;
        P.z += sway.y * offset.y;
        gl_Position = P * matWorldViewProj;

        vec3 n = vec3(0.0, 1.0, 0.0) * mat3(mRot);
        vec4 light = Ambient;
        for (int k = 0; k < 4; ++k) {
            light += clamp(dot(-Dir[k].xyz, n), 0.0, 1.0) * DirColor[k];
        }
        // At most 1, as the ground's and the lit models' light is.
        vDiffuse = vec4(clamp(light.rgb, 0.0, 1.0), 1.0) * aDiffuse;
        vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
        float f = clamp((P * mWorldView).z / max(fgDistance, 0.001), 0.0, 1.0);
        vFog = f * f * isFogged;
    }
}

pixelshader GrassPS
{
    void main()
    {
        vec4 c = texture(Blade, vTexCoord0.xy) * vDiffuse;
        FragColor = vec4(mix(c.rgb, FogColor.rgb, vFog), c.a);
    }
}

technique Grass
{
    pass P0
    {
        CullMode = None;
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = 50;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = true;
        ZWriteEnable = true;
        VertexShader = GrassVS;
        PixelShader = GrassPS;
    }
}
