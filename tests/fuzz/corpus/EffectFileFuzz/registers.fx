float proj_size = 5.0;
sampler NormalMap = sampler_state { MinFilter = Linear; AddressU = Wrap; };
samplerCUBE Environment;
sampler Picture : register(s0);
sampler SecondLayer : register(s1) = sampler_state { AddressU = Wrap; AddressV = Wrap; };
pixelshader P { void main() { FragColor = texture(SecondLayer, vec2(proj_size)); } }
technique T { pass P0 { ZEnable = true; PixelShader = P; } }
