#pragma once
// Direct3D 9 numbers turned into GL ones: texture and depth formats with the byte layout
// Direct3D gives their pixels, flexible vertex formats as attribute offsets, and the enums of
// blending, comparison, stencil, addressing and primitives.

#include <epoxy/gl.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/gpu/D3D9Types.h"
#include "platform/gpu/ProgramInterface.h"

namespace gpu::gl {

struct TextureFormatInfo {
    D3DFORMAT format;
    GLenum internalFormat;
    GLenum pixelFormat;  // how Direct3D's bytes read as GL client data (upload and read-back)
    GLenum pixelType;
    GLint swizzle[4];   // fills the channels Direct3D's format has and GL's lacks
    int bytesPerPixel;  // 0 for block-compressed formats
    int blockBytes;     // bytes per 4x4 block for compressed formats
    bool renderable;    // may be a render-target texture
};

// Null for formats the device does not offer (DXT2 and DXT4 among them: GL has no premultiplied S3TC).
const TextureFormatInfo* FindTextureFormat(D3DFORMAT format);
inline bool IsCompressed(const TextureFormatInfo& info) { return info.blockBytes != 0; }
// Bytes from one row (one block row for compressed formats) to the next, rows tightly packed.
int RowPitch(const TextureFormatInfo& info, int width);
// Rows (block rows) in a level of this height.
int RowCount(const TextureFormatInfo& info, int height);
size_t ImageSize(const TextureFormatInfo& info, int width, int height, int depth);

struct DepthFormatInfo {
    GLenum internalFormat;
    GLenum attachment;  // GL_DEPTH_ATTACHMENT or GL_DEPTH_STENCIL_ATTACHMENT
    bool hasStencil;
};
bool FindDepthFormat(D3DFORMAT format, DepthFormatInfo& info);

// Attribute slots every program shares (ProgramInterface.h tells callers' programs).
constexpr GLuint kAttribPosition = kAttributePosition;
constexpr GLuint kAttribDiffuse = kAttributeDiffuse;
constexpr GLuint kAttribSpecular = kAttributeSpecular;
constexpr GLuint kAttribNormal = kAttributeNormal;
constexpr GLuint kAttribPointSize = kAttributePointSize;
constexpr GLuint kAttribTexCoord0 = kAttributeTexCoord0;
constexpr GLuint kAttribBlendWeights = kAttributeBlendWeights;
constexpr GLuint kAttribBlendIndices = kAttributeBlendIndices;

struct VertexLayout {
    bool valid = false;
    bool pretransformed = false;  // XYZRHW: pixels, depth and 1/w
    int positionComponents = 3;
    int blendWeights = 0;  // floats after the position (the last may be UBYTE4 indices)
    bool blendIndicesUbyte4 = false;
    int normalOffset = -1;
    int pointSizeOffset = -1;
    int diffuseOffset = -1;
    int specularOffset = -1;
    int texCoordCount = 0;
    int texCoordOffset[8] = {};
    int texCoordSize[8] = {};
    int size = 0;  // the bytes the format describes; the stream stride may be larger
};
VertexLayout DecodeFvf(DWORD fvf);

GLenum BlendFactor(DWORD blend);
GLenum BlendEquation(DWORD op);
GLenum CompareFunction(DWORD func);
GLenum StencilOperation(DWORD op);
GLenum PrimitiveMode(D3DPRIMITIVETYPE type);
// Vertices (or indices) a draw of `primitives` primitives reads; 0 for an unknown type.
uint32_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitives);

// 0xAARRGGBB to floats r, g, b, a.
void ColorToFloats(D3DCOLOR color, float out[4]);

inline float FloatFromBits(DWORD bits) { return std::bit_cast<float>(bits); }

}  // namespace gpu::gl
