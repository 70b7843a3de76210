// The sea. Each tile of the wave patch is placed by loc_matrix; the vertex normals of the waves
// are bent by the generated normal map, and the pixel mixes the water's own colour with what it
// mirrors: the reflection target (the mirrored scene, looked up where the pixel lies on the
// screen, shifted by the ripples) over the cube map, by a Fresnel term; foam (the animated list)
// is laid on by penaPow and a highlight of the sun on top.
//
// Stages: 0 the normal map, 1 the cube map, 2 the reflection target, 3 the foam.
//
// OceanProj and OceanProj2Layer lay a picture on the same waves (drawn again with the same
// position code, invariant, so they meet the sea's depth exactly): a square of proj_size units
// centred on (proj_x, proj_z), its u axis turned proj_angle radians from +x towards +z, the
// picture upright seen from above. Stage 0 holds the picture (with border addressing, so nothing
// shows past its edges); with two layers stage 1 holds a second picture repeated proj_tile times
// across the square, under the first.

float4x4 view_proj_matrix;
float4x4 loc_matrix;
float4 view_position;
float4 sun_vec;
float4 waterColor;
float4 waterColor2;
float refPow = 1.0;
float penaPow = 0.15;
float proj_x;
float proj_z;
float proj_size = 5.0;
float proj_angle;
float proj_tile = 1.0;

sampler NormalMap = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; };
samplerCUBE Environment = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };
sampler Mirror = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler Foam = sampler_state { MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; };
// The projected pictures, on the stages the sea itself reads otherwise.
sampler Picture : register(s0);
sampler SecondLayer : register(s1) = sampler_state { AddressU = Wrap; AddressV = Wrap; };

varying
{
    vec3 vWorld;
    vec3 vNormal;
    vec4 vClip;
}

shared
{
    // Where a point of the water lies in the projected square: 0 … 1 across it.
    vec2 Projected(vec3 world)
    {
        vec2 d = world.xz - vec2(proj_x, proj_z);
        float c = cos(proj_angle), s = sin(proj_angle);
        float size = abs(proj_size) < 0.0001 ? 0.0001 : proj_size;
        return vec2(0.5 + dot(d, vec2(c, s)) / size, 0.5 - dot(d, vec2(-s, c)) / size);
    }
}

vertexshader OceanVS
{
    invariant gl_Position;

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
        // Near the eye a finer, shifted copy joins them, so that the ripples stay smaller than
        // the map's texels there; it fades out with distance before it could flicker. The mirror
        // is shifted by the coarse ripples alone and keeps its shapes.
        vec2 uv = vTexCoord0.xy;
        vec2 ripple = (texture(NormalMap, uv).xyz * 2.0 - 1.0).xy;
        vec2 fine = (texture(NormalMap, uv * 4.3 + vec2(0.37, 0.61)).xyz * 2.0 - 1.0).xy;
        float near = clamp(1.0 - length(view_position.xyz - vWorld) / 12.0, 0.0, 1.0);
        vec2 bend = (ripple + fine * near) / (1.0 + near);
        vec3 wave = normalize(vNormal);
        vec3 coarse = normalize(wave + vec3(ripple.x, 0.0, ripple.y) * 0.6);
        vec3 n = normalize(wave + vec3(bend.x, 0.0, bend.y) * 0.6);
        vec3 toEye = normalize(view_position.xyz - vWorld);
        float facing = clamp(dot(n, toEye), 0.0, 1.0);
        float fresnel = 0.02 + 0.98 * pow(1.0 - facing, 5.0);

        vec3 sky = texture(Environment, reflect(-toEye, n)).rgb;
        vec2 screen = vec2(vClip.x / vClip.w, -vClip.y / vClip.w) * 0.5 + 0.5;
        vec4 mirrored = texture(Mirror, screen + coarse.xz * 0.03);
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

pixelshader OceanProjPS
{
    void main() { FragColor = texture(Picture, Projected(vWorld)); }
}

pixelshader OceanProj2LayerPS
{
    void main()
    {
        vec2 at = Projected(vWorld);
        vec4 first = texture(Picture, at);
        vec4 second = texture(SecondLayer, at * proj_tile);
        float inside = at.x >= 0.0 && at.x <= 1.0 && at.y >= 0.0 && at.y <= 1.0 ? 1.0 : 0.0;
        FragColor = vec4(mix(second.rgb, first.rgb, first.a), max(first.a, second.a) * inside);
    }
}

technique OceanProj
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        CullMode = None;
        VertexShader = OceanVS;
        PixelShader = OceanProjPS;
    }
}

technique OceanProj2Layer
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
        CullMode = None;
        VertexShader = OceanVS;
        PixelShader = OceanProj2LayerPS;
    }
}
