#include "platform/gpu/GlStateCache.h"

#include <limits>

namespace gpu::gl {

void GlStateCache::Invalidate()
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    caps_.fill(-1);
    blend_.fill(kUnknown);
    blendEquation_.fill(kUnknown);
    blendColorKnown_ = false;
    depthMask_ = -1;
    depthFunc_ = kUnknown;
    colorMask_ = -1;
    cullFace_ = kUnknown;
    polygonMode_ = kUnknown;
    polygonOffset_ = {kNaN, kNaN};
    stencilFunc_ = kUnknown;
    stencilOp_.fill(kUnknown);
    stencilWriteMaskKnown_ = false;
    viewport_.fill(-1);
    scissor_.fill(-1);
    depthRange_ = {kNaN, kNaN};
    program_ = kUnknownName;
    vertexArray_ = kUnknownName;
    arrayBuffer_ = kUnknownName;
    drawFramebuffer_ = kUnknownName;
    readFramebuffer_ = kUnknownName;
    activeUnit_ = -1;
    unitTarget_.fill(0);
    unitTexture_.fill(0);
    unitKnown_.fill(false);
    samplers_.fill(kUnknownName);
}

void GlStateCache::BlendColor(uint32_t argb)
{
    if (!blendColorKnown_ || blendColor_ != argb) {
        blendColor_ = argb;
        blendColorKnown_ = true;
        glBlendColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    }
}

void GlStateCache::BindTexture(int unit, GLenum target, GLuint texture)
{
    size_t u = size_t(unit);
    if (unitKnown_[u] && unitTarget_[u] == target && unitTexture_[u] == texture) {
        return;
    }
    ActiveUnit(unit);
    // Leaving a texture on another target of the unit is harmless to draws (a program samples a
    // unit through one type only) but would keep it from being seen as unbound here.
    if (unitKnown_[u] && unitTarget_[u] != 0 && unitTarget_[u] != target && unitTexture_[u] != 0) {
        glBindTexture(unitTarget_[u], 0);
    }
    glBindTexture(target, texture);
    unitKnown_[u] = true;
    unitTarget_[u] = target;
    unitTexture_[u] = texture;
}

void GlStateCache::ForgetTexture(GLuint texture)
{
    for (size_t u = 0; u < unitTexture_.size(); ++u) {
        if (unitTexture_[u] == texture) {
            unitTexture_[u] = 0;
        }
    }
}

void GlStateCache::ForgetFramebuffer(GLuint fbo)
{
    if (drawFramebuffer_ == fbo) {
        drawFramebuffer_ = 0;
    }
    if (readFramebuffer_ == fbo) {
        readFramebuffer_ = 0;
    }
}

void GlStateCache::ForgetVertexArray(GLuint vao)
{
    if (vertexArray_ == vao) {
        vertexArray_ = 0;
    }
}

void GlStateCache::ForgetBuffer(GLuint buffer)
{
    if (arrayBuffer_ == buffer) {
        arrayBuffer_ = 0;
    }
}

void GlStateCache::ForgetProgram(GLuint program)
{
    // A deleted program stays in use until another replaces it; leave it now so that its name
    // cannot come back for a new program while the mirror still shows it bound.
    if (program_ == program) {
        glUseProgram(0);
        program_ = 0;
    }
}

}  // namespace gpu::gl
