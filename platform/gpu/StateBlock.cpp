/*
 * Holds Direct3D 9's state defaults and the matrix arithmetic the device uses with them, without
 * touching GL. SetDefaults writes every render, texture-stage and sampler value and resets all
 * stored matrices, so it must run before the block is read. Transform maps a transform state to
 * the matrix the block keeps for it, for reads and writes alike. Float-valued states live in the
 * same DWORD arrays as the others, stored as their bit patterns through FloatBits.
 */
#include "platform/gpu/StateBlock.h"

#include <bit>
#include <cstddef>

namespace gpu {

namespace {

// Float render and sampler states share the DWORD arrays, so a float is kept by its bit pattern,
// not converted by value; reading it back needs the reverse bit_cast, not a cast to float.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// Render states Direct3D 9 documents beyond the ones the engine names.
constexpr DWORD kPointScaleA = 158;
constexpr DWORD kPointScaleB = 159;
constexpr DWORD kPointScaleC = 160;
constexpr DWORD kPatchEdgeStyle = 163;
constexpr DWORD kDebugMonitorToken = 165;
constexpr DWORD kPointSizeMax = 166;
constexpr DWORD kIndexedVertexBlendEnable = 167;
constexpr DWORD kTweenFactor = 170;
constexpr DWORD kPositionDegree = 172;
constexpr DWORD kNormalDegree = 173;
constexpr DWORD kAntialiasedLineEnable = 176;
constexpr DWORD kMinTessellationLevel = 178;
constexpr DWORD kMaxTessellationLevel = 179;
constexpr DWORD kAdaptiveTessZ = 182;
constexpr DWORD kTwoSidedStencilMode = 185;
constexpr DWORD kCcwStencilFail = 186;
constexpr DWORD kCcwStencilZFail = 187;
constexpr DWORD kCcwStencilPass = 188;
constexpr DWORD kCcwStencilFunc = 189;
constexpr DWORD kColorWriteEnable1 = 190;
constexpr DWORD kColorWriteEnable2 = 191;
constexpr DWORD kColorWriteEnable3 = 192;
constexpr DWORD kBlendFactor = 193;
constexpr DWORD kSrgbWriteEnable = 194;

constexpr DWORD kStencilOpKeep = 1;
constexpr DWORD kMaterialColor1 = 1;
constexpr DWORD kMaterialColor2 = 2;

}  // namespace

// Ones on the diagonal, which in the row-major array are indices 0, 5, 10 and 15.
Matrix16 IdentityMatrix()
{
    Matrix16 m{};
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

// Each entry r[row][column] sums a[row][k] * b[k][column] over k, with entry (row, column) at
// index row * 4 + column. For example, r[1] is a[0]*b[1] + a[1]*b[5] + a[2]*b[9] + a[3]*b[13].
// Multiplying by IdentityMatrix on either side returns the other matrix unchanged.
Matrix16 Multiply(const Matrix16& a, const Matrix16& b)
{
    Matrix16 r{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[size_t(row * 4 + k)] * b[size_t(k * 4 + column)];
            }
            r[size_t(row * 4 + column)] = sum;
        }
    }
    return r;
}

void StateBlock::SetDefaults(bool hasDepthBuffer)
{
    // Zeroing first means every render state not assigned below stays 0, including indices the
    // engine has no name for.
    render.fill(0);
    render[D3DRS_ZENABLE] = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    render[D3DRS_FILLMODE] = D3DFILL_SOLID;
    render[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render[D3DRS_ZWRITEENABLE] = 1;
    render[D3DRS_ALPHATESTENABLE] = 0;
    render[D3DRS_LASTPIXEL] = 1;
    render[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render[D3DRS_CULLMODE] = D3DCULL_CCW;
    render[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render[D3DRS_ALPHAREF] = 0;
    render[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    render[D3DRS_FOGCOLOR] = 0;
    render[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    render[D3DRS_FOGSTART] = FloatBits(0.0f);
    render[D3DRS_FOGEND] = FloatBits(1.0f);
    render[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    render[D3DRS_STENCILFAIL] = kStencilOpKeep;
    render[D3DRS_STENCILZFAIL] = kStencilOpKeep;
    render[D3DRS_STENCILPASS] = kStencilOpKeep;
    render[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    render[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    render[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    render[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    render[D3DRS_CLIPPING] = 1;
    render[D3DRS_LIGHTING] = 1;
    render[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    render[D3DRS_COLORVERTEX] = 1;
    render[D3DRS_LOCALVIEWER] = 1;
    render[D3DRS_DIFFUSEMATERIALSOURCE] = kMaterialColor1;
    render[D3DRS_SPECULARMATERIALSOURCE] = kMaterialColor2;
    render[D3DRS_POINTSIZE] = FloatBits(1.0f);
    render[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    render[kPointScaleA] = FloatBits(1.0f);
    render[kPointScaleB] = FloatBits(0.0f);
    render[kPointScaleC] = FloatBits(0.0f);
    render[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    render[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    render[kPatchEdgeStyle] = 0;
    render[kDebugMonitorToken] = 0;
    render[kPointSizeMax] = FloatBits(64.0f);
    render[kIndexedVertexBlendEnable] = 0;
    render[D3DRS_COLORWRITEENABLE] = 0xF;
    render[kTweenFactor] = FloatBits(0.0f);
    render[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    render[kPositionDegree] = 3;  // cubic
    render[kNormalDegree] = 1;    // linear
    render[kAntialiasedLineEnable] = 0;
    render[kMinTessellationLevel] = FloatBits(1.0f);
    render[kMaxTessellationLevel] = FloatBits(1.0f);
    render[kAdaptiveTessZ] = FloatBits(1.0f);
    render[kTwoSidedStencilMode] = 0;
    render[kCcwStencilFail] = kStencilOpKeep;
    render[kCcwStencilZFail] = kStencilOpKeep;
    render[kCcwStencilPass] = kStencilOpKeep;
    render[kCcwStencilFunc] = D3DCMP_ALWAYS;
    render[kColorWriteEnable1] = 0xF;
    render[kColorWriteEnable2] = 0xF;
    render[kColorWriteEnable3] = 0xF;
    render[kBlendFactor] = 0xFFFFFFFF;
    render[kSrgbWriteEnable] = 0;
    render[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    render[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    render[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    // Every stage gets the same argument defaults, but only stage 0 does anything. It modulates
    // texture colour by the current colour and passes texture alpha through. Every later stage
    // starts disabled.
    for (DWORD s = 0; s < kMaxTextureStages; ++s) {
        auto& st = stage[s];
        st.fill(0);
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage s reads texture-coordinate set s, so stage 2 uses the third set of coordinates.
        st[D3DTSS_TEXCOORDINDEX] = s;
        st[D3DTSS_TEXTURETRANSFORMFLAGS] = 0;
        st[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        st[D3DTSS_RESULTARG] = D3DTA_CURRENT;

        // Samplers share the stage index. Each starts wrapping on all three axes with point
        // filtering and no mip filter.
        auto& sm = sampler[s];
        sm.fill(0);
        sm[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_BORDERCOLOR] = 0;
        sm[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sm[D3DSAMP_MIPMAPLODBIAS] = FloatBits(0.0f);
        sm[D3DSAMP_MAXMIPLEVEL] = 0;
        sm[D3DSAMP_MAXANISOTROPY] = 1;
    }

    // All matrices, each texture transform included, start as identity, so an untouched transform
    // leaves positions and coordinates as they are; the clip plane starts all zero.
    world = IdentityMatrix();
    view = IdentityMatrix();
    projection = IdentityMatrix();
    textureTransform.fill(IdentityMatrix());
    clipPlane = {0.0f, 0.0f, 0.0f, 0.0f};
}

Matrix16* StateBlock::Transform(D3DTRANSFORMSTATETYPE type)
{
    // Shares the lookup with the const overload. Removing const afterwards only undoes the const
    // this call added, since the object it is called on is not const.
    return const_cast<Matrix16*>(static_cast<const StateBlock*>(this)->Transform(type));
}

const Matrix16* StateBlock::Transform(D3DTRANSFORMSTATETYPE type) const
{
    switch (type) {
    case D3DTS_WORLD: return &world;
    case D3DTS_VIEW: return &view;
    case D3DTS_PROJECTION: return &projection;
    default:
        // Texture transforms follow D3DTS_TEXTURE0 one per stage, so D3DTS_TEXTURE0 + 2 gives
        // textureTransform[2]. Any other value, including indices from kMaxTextureStages on, gives
        // null, which callers have to check.
        if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + kMaxTextureStages) {
            return &textureTransform[type - D3DTS_TEXTURE0];
        }
        return nullptr;
    }
}

}  // namespace gpu
