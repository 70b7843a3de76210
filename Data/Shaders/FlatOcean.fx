// The flat sea: tiles of a plane at height 0, placed by loc_matrix. The generated normal map
// (its xy scaled by bump_scale) ripples the surface; the pixel mixes the water's colour with
// what it mirrors (the reflection target looked up where the pixel lies on the screen and shifted
// by the ripples, over the cube map where the target holds nothing) by a Fresnel term,
// freshnelK × (1 - n·eye) ^ power, and a highlight of the sun on top.
//   FlatOcean       opaque;
//   FlatOceanBlend  the same colour laid over what is below, more transparent the steeper the
//                   water is seen.
//
// Stages: 0 the normal map, 1 the cube map, 2 the reflection target.

float4x4 view_proj_matrix;
float4x4 loc_matrix;
float4 view_position;
float4 sun_vec;
float4 waterColor = {0.07, 0.57, 0.86, 1};
float power = 1.0;
float freshnelK = 1.0;
float bump_scale = 1.0;

sampler NormalMap = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };
samplerCUBE Environment = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };
sampler Mirror = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };

varying
{
    vec3 vWorld;
    vec4 vClip;
}

shared
{
    // The water's colour and how opaque it is where the eye meets it.
    vec4 Water()
    {
        vec3 ripple = texture(NormalMap, vTexCoord0.xy).xyz * 2.0 - 1.0;
        vec3 n = normalize(vec3(ripple.x * bump_scale, 1.0, ripple.y * bump_scale));
        vec3 toEye = normalize(view_position.xyz - vWorld);
        float facing = clamp(dot(n, toEye), 0.0, 1.0);
        float fresnel = clamp(freshnelK * pow(1.0 - facing, max(power, 0.001)), 0.0, 1.0);

        vec3 sky = texture(Environment, reflect(-toEye, n)).rgb;
        vec2 screen = vec2(vClip.x / vClip.w, -vClip.y / vClip.w) * 0.5 + 0.5;
        vec4 mirrored = texture(Mirror, screen + n.xz * 0.03);
        // What the mirror holds (alpha marks drawn texels) over the cube map's sky.
        vec3 reflected = mix(sky, mirrored.rgb, mirrored.a);
        vec3 water = mix(waterColor.rgb, reflected, fresnel);
        float glint = pow(clamp(dot(reflect(-toEye, n), normalize(sun_vec.xyz)), 0.0, 1.0), 200.0);
        return vec4(water + glint, 0.35 + 0.65 * fresnel);
    }
}

vertexshader FlatOceanVS
{
    void main()
    {
        vec4 P = vec4(aPosition.xyz, 1.0);
        gl_Position = P * view_proj_matrix;
        vClip = gl_Position;
        vWorld = (P * loc_matrix).xyz;
        vTexCoord0 = aTexCoord0;
    }
}

pixelshader FlatOceanPS
{
    void main() { FragColor = vec4(Water().rgb, 1.0); }
}

pixelshader FlatOceanBlendPS
{
    void main() { FragColor = Water(); }
}

technique FlatOcean
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        CullMode = None;
        VertexShader = FlatOceanVS;
        PixelShader = FlatOceanPS;
    }
}

technique FlatOceanBlend
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        CullMode = None;
        VertexShader = FlatOceanVS;
        PixelShader = FlatOceanBlendPS;
    }
}
