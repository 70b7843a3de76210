/*
 * Turns one texture-stage operation and its two arguments into a GLSL expression string:
 * ArgExpression renders each argument, then TextureStageExpression joins the two by the operation.
 */
#include "platform/gpu/TextureStageGlsl.h"

namespace gpu {

namespace {

std::string ArgExpression(DWORD arg, bool alpha)
{
    const char* base;
    // Only the selector bits choose the register; the modifier bits are read separately below. For
    // example, D3DTA_TEXTURE with D3DTA_COMPLEMENT gives (vec3(1.0) - tex.rgb) for colour and (1.0
    // - tex.a) for alpha.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diffuse"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = "tex"; break;
    case D3DTA_TFACTOR: base = "uTextureFactor"; break;
    case D3DTA_SPECULAR: base = "specular"; break;
    default: base = "vec4(0.0)"; break;  // temporary register and stage constants are not kept
    }
    std::string value;
    if (alpha) {
        value = std::string(base) + ".a";
        if (arg & D3DTA_COMPLEMENT) {
            value = "(1.0 - " + value + ")";
        }
    } else {
        // Alpha replication is applied before the complement, so both together on the texture give
        // (vec3(1.0) - vec3(tex.a)).
        value = (arg & D3DTA_ALPHAREPLICATE) ? "vec3(" + std::string(base) + ".a)" : std::string(base) + ".rgb";
        if (arg & D3DTA_COMPLEMENT) {
            value = "(vec3(1.0) - " + value + ")";
        }
    }
    return value;
}

}  // namespace

std::string TextureStageExpression(DWORD op, DWORD arg1, DWORD arg2, bool alpha)
{
    std::string a = ArgExpression(arg1, alpha);
    std::string b = ArgExpression(arg2, alpha);
    // The result has no outer parentheses and no clamp, so an add may exceed 1.0. mix(b, a, x)
    // equals a * x + b * (1 - x), which weights arg1 by the blend alpha. Any operation not listed
    // passes arg1 through unchanged.
    switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return a + " * " + b;
    case D3DTOP_MODULATE2X: return a + " * " + b + " * 2.0";
    case D3DTOP_MODULATE4X: return a + " * " + b + " * 4.0";
    case D3DTOP_ADD: return a + " + " + b;
    case D3DTOP_ADDSIGNED: return a + " + " + b + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + a + " + " + b + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a + " - " + b;
    case D3DTOP_ADDSMOOTH: return a + " + " + b + " - " + a + " * " + b;
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + b + ", " + a + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + b + ", " + a + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + b + ", " + a + ", uTextureFactor.a)";
    case 15: return a + " + " + b + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + b + ", " + a + ", current.a)";
    default: return a;
    }
}

}  // namespace gpu
