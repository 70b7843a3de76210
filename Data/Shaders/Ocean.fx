// The sea. Each tile of the wave patch is placed by loc_matrix; the vertex normals of the waves
// are bent by the generated normal map, and the pixel mixes the water's own colour with what it
// mirrors: the reflection target (the mirrored scene, looked up where the pixel lies on the
// screen, shifted by the ripples) over the cube map, by a Fresnel term; foam (the animated list)
// is laid on by penaPow and a highlight of the sun on top.
//
// Stages: 0 the normal map, 1 the cube map, 2 the reflection target, 3 the foam.

float4x4 view_proj_matrix;
float4x4 loc_matrix;
float4 view_position;
float4 sun_vec;
float4 waterColor;
float4 waterColor2;
float refPow = 1.0;
float penaPow = 0.15;

sampler NormalMap = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };
samplerCUBE Environment = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };
sampler Mirror = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler Foam = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };

varying
{
    vec3 vWorld;
    vec3 vNormal;
    vec4 vClip;
}

vertexshader OceanVS
{
    void main()
    {
        vec4 P = vec4(aPosition.xyz, 1.0);
        gl_Position = P * view_proj_matrix;
        vClip = gl_Position;
        vWorld = (P * loc_matrix).xyz;
        vNormal = aNormal;
        vTexCoord0 = aTexCoord0;
    }
}

pixelshader OceanPS
{
    void main()
    {
        // The ripples of the normal map (stored 0 ... 1, z up) bend the wave's normal (y up).
        vec3 ripple = texture(NormalMap, vTexCoord0.xy).xyz * 2.0 - 1.0;
        vec3 n = normalize(normalize(vNormal) + vec3(ripple.x, 0.0, ripple.y) * 0.6);
        vec3 toEye = normalize(view_position.xyz - vWorld);
        float facing = clamp(dot(n, toEye), 0.0, 1.0);
        float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);

        vec3 sky = texture(Environment, reflect(-toEye, n)).rgb;
        vec2 screen = vec2(vClip.x / vClip.w, -vClip.y / vClip.w) * 0.5 + 0.5;
        vec4 mirrored = texture(Mirror, screen + n.xz * 0.03);
        // What the mirror holds (alpha marks drawn pixels) over the cube map's sky.
        vec3 reflected = mix(sky * waterColor2.rgb * 2.0, mirrored.rgb, mirrored.a) * refPow;

        vec3 water = mix(waterColor.rgb, reflected, fresnel);
        float foam = texture(Foam, vTexCoord0.xy * 4.0).r * penaPow;
        vec3 sunDir = normalize(sun_vec.xyz);
        float glint = pow(clamp(dot(reflect(-toEye, n), sunDir), 0.0, 1.0), 200.0);
        FragColor = vec4(water + foam + glint, 1.0);
    }
}

technique Ocean
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        CullMode = None;
        VertexShader = OceanVS;
        PixelShader = OceanPS;
    }
}
