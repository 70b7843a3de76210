/*
 * Maps Direct3D texture and depth formats, FVF codes, blend, compare, stencil and primitive enums
 * onto GL values, and works out sizes of images and vertex layouts. The lookups fall back to a
 * default value, false or nullptr for anything unlisted.
 */
#include "platform/gpu/GlFormats.h"

namespace gpu::gl {

namespace {

#define SWIZZLE(r, g, b, a) \
    {                       \
        r, g, b, a          \
    }
#define SAME_SWIZZLE                        \
    {                                       \
        GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA \
    }

// Each entry reads the pixel bytes in the order Direct3D stores them (little-endian words).
const TextureFormatInfo kTextureFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, SAME_SWIZZLE, 4, 0, true},
    // No alpha storage: sampling and destination alpha read 1, as Direct3D's X channel does.
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, SAME_SWIZZLE, 4, 0, true},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, SAME_SWIZZLE, 4, 0, true},
    {D3DFMT_X8B8G8R8, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, SAME_SWIZZLE, 4, 0, true},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, SAME_SWIZZLE, 3, 0, false},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, SAME_SWIZZLE, 2, 0, true},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, SWIZZLE(GL_RED, GL_GREEN, GL_BLUE, GL_ONE), 2,
     0, true},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, SAME_SWIZZLE, 2, 0, true},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, SAME_SWIZZLE, 2, 0, true},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, SWIZZLE(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED), 1, 0, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, SWIZZLE(GL_RED, GL_RED, GL_RED, GL_ONE), 1, 0, false},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, SWIZZLE(GL_RED, GL_RED, GL_RED, GL_GREEN), 2, 0, false},
    {D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, SWIZZLE(GL_RED, GL_RED, GL_RED, GL_ONE), 2, 0, false},
    {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, SWIZZLE(GL_RED, GL_GREEN, GL_ONE, GL_ONE), 4, 0, true},
    {D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, SAME_SWIZZLE, 8, 0, true},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, SWIZZLE(GL_RED, GL_GREEN, GL_ONE, GL_ONE), 2, 0, false},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, SAME_SWIZZLE, 4, 0, false},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, SWIZZLE(GL_RED, GL_ONE, GL_ONE, GL_ONE), 2, 0, true},
    {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, SWIZZLE(GL_RED, GL_GREEN, GL_ONE, GL_ONE), 4, 0, true},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, SAME_SWIZZLE, 8, 0, true},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, SWIZZLE(GL_RED, GL_ONE, GL_ONE, GL_ONE), 4, 0, true},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, SWIZZLE(GL_RED, GL_GREEN, GL_ONE, GL_ONE), 8, 0, true},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, SAME_SWIZZLE, 16, 0, true},
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, SAME_SWIZZLE, 0, 8, false},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, SAME_SWIZZLE, 0, 16, false},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, SAME_SWIZZLE, 0, 16, false},
};

#undef SWIZZLE
#undef SAME_SWIZZLE

}  // namespace

// Searches the table in order and returns nullptr for a format it lacks.
const TextureFormatInfo* FindTextureFormat(D3DFORMAT format)
{
    for (const TextureFormatInfo& info : kTextureFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

// Compressed formats count 4-pixel blocks. For example, DXT1 with width 5 gives 2 blocks of 8
// bytes, 16 bytes. A8R8G8B8 with width 5 gives 20.
int RowPitch(const TextureFormatInfo& info, int width)
{
    if (IsCompressed(info)) {
        return ((width + 3) / 4) * info.blockBytes;
    }
    return width * info.bytesPerPixel;
}

// Counts rows of 4-pixel blocks for compressed formats: height 5 gives 2.
int RowCount(const TextureFormatInfo& info, int height) { return IsCompressed(info) ? (height + 3) / 4 : height; }

size_t ImageSize(const TextureFormatInfo& info, int width, int height, int depth)
{
    return size_t(RowPitch(info, width)) * size_t(RowCount(info, height)) * size_t(depth);
}

// Returns false for any other format. Only D24S8 carries stencil and attaches as depth-stencil.
bool FindDepthFormat(D3DFORMAT format, DepthFormatInfo& info)
{
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: info = {GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, false}; return true;
    case D3DFMT_D24X8: info = {GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, false}; return true;
    case D3DFMT_D24S8: info = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, true}; return true;
    case D3DFMT_D32: info = {GL_DEPTH_COMPONENT32, GL_DEPTH_ATTACHMENT, false}; return true;
    default: return false;
    }
}

// Offsets follow the FVF order: position, blend weights, normal, point size, diffuse, specular,
// then texture coordinates. Layouts that return early never have valid set true.
VertexLayout DecodeFvf(DWORD fvf)
{
    VertexLayout layout;
    int offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    // XYZ is three floats, 12 bytes.
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW:
        layout.pretransformed = true;
        layout.positionComponents = 4;
        offset = 16;
        break;
    case D3DFVF_XYZW:
        layout.positionComponents = 4;
        offset = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // For example, XYZB1 (0x006) minus XYZRHW (0x004) over 2 gives 1 weight. XYZB5 (0x00E)
        // gives 5. Weights follow the position at 4 bytes each, so XYZB2 puts the next field at
        // 20.
        layout.blendWeights = int(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2);
        layout.blendIndicesUbyte4 = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0;
        offset = 12 + 4 * layout.blendWeights;
        break;
    // An unknown position type returns before valid is set.
    default: return layout;
    }
    if (fvf & D3DFVF_NORMAL) {
        layout.normalOffset = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        layout.pointSizeOffset = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuseOffset = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specularOffset = offset;
        offset += 4;
    }
    layout.texCoordCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // The count field can reach 15, but there are only 8 coordinate sets.
    if (layout.texCoordCount > 8) {
        return layout;
    }
    // Two format bits per set, starting at bit 16, pick 2, 3, 4 or 1 floats. For example, bits 01
    // for set 0 give 3 floats, so the next set starts 12 bytes later.
    static constexpr int kSizeFromBits[4] = {2, 3, 4, 1};
    for (int set = 0; set < layout.texCoordCount; ++set) {
        layout.texCoordSize[set] = kSizeFromBits[(fvf >> (16 + 2 * set)) & 3];
        layout.texCoordOffset[set] = offset;
        offset += 4 * layout.texCoordSize[set];
    }
    layout.size = offset;
    layout.valid = true;
    return layout;
}

GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;            // D3DBLEND_BLENDFACTOR
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;  // D3DBLEND_INVBLENDFACTOR
    // Unknown factors become GL_ONE.
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // Unknown operations become addition.
    default: return GL_FUNC_ADD;
    }
}

GLenum CompareFunction(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // Unknown functions pass every fragment.
    default: return GL_ALWAYS;
    }
}

GLenum StencilOperation(DWORD op)
{
    switch (op) {
    case 2: return GL_ZERO;
    case 3: return GL_REPLACE;
    case 4: return GL_INCR;  // saturating, as INCRSAT
    case 5: return GL_DECR;
    case 6: return GL_INVERT;
    case 7: return GL_INCR_WRAP;
    case 8: return GL_DECR_WRAP;
    // Anything unlisted keeps the stored stencil value.
    default: return GL_KEEP;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    // Unknown types draw triangles.
    return GL_TRIANGLES;
}

// Returns 0 for unknown types. For example, a strip or fan of 10 triangles needs 12 vertices, a
// list 30.
uint32_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    }
    return 0;
}

// D3DCOLOR packs A, R, G, B from the high byte down, and the output order is R, G, B, A. For
// example, 0x80FF0000 gives (1, 0, 0, 128/255).
void ColorToFloats(D3DCOLOR color, float out[4])
{
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
    out[3] = float((color >> 24) & 0xFF) / 255.0f;
}

}  // namespace gpu::gl
