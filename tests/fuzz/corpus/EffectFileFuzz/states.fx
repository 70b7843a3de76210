float4x4 Bones[3];
float3 Dir[2] = {0.5, 0.5, 0.5, -1, 0, 0};
float Scale = -1.5e-1;
samplerCUBE Env = sampler_state { AddressU = Clamp; BorderColor = 0xFF00FF00; MipMapLodBias = -0.5; };
sampler3D Vol;
varying { vec3 vNormal; flat int vIndex; }
shared { float saturate(float x) { return clamp(x, 0.0, 1.0); } /* } */ }
vertexshader VS { void main() { gl_Position = aPosition * Bones[0]; } }
technique Fixed
{
    pass { ColorOp[0] = Modulate2x; ColorArg1[0] = Texture | Complement; AlphaArg2[1] = Diffuse | AlphaReplicate;
           TexCoordIndex[1] = 0; ColorWriteEnable = Red | Green; DepthBias = -0.001; CullMode = 1; VertexShader = VS;
           PixelShader = null; }
    pass second { ZFunc = LessEqual; SrcBlend = InvDestColor; MinFilter[2] = Anisotropic; MaxAnisotropy[2] = 4; }
}
