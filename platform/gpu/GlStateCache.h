/*
 * Setters compare their argument with a field and call GL only on a difference, then store the new
 * value. Invalidate writes sentinels that no real argument equals: kUnknown, -1, NaN, or a cleared
 * "known" flag for states where every value is valid, so the next call of each setter reaches GL.
 * Forget* drop names of deleted objects so that a later object reusing a name is still bound.
 * BindTexture goes through ActiveUnit, and texture edits depend on which unit ActiveUnit last
 * selected.
 */
#pragma once
// A mirror of the GL state the device changes, so that each setter issues a GL call only when
// the value differs from what the context already has. Every GL state change of the device goes
// through here; anything else that touches these states must call Invalidate().

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace gpu::gl {

// Each value indexes both caps_ and the kNames table in Enable, so a new capability needs a GL
// name at the same position there, before Count.
enum class Cap : int {
    Blend,
    DepthTest,
    CullFace,
    ScissorTest,
    StencilTest,
    ClipDistance0,
    Multisample,
    PolygonOffsetFill,
    PolygonOffsetLine,
    PolygonOffsetPoint,
    DepthClamp,
    Count
};

// Clears the error flags before an operation whose errors are checked (bounded: a lost context
// may report forever).
inline void DrainErrors()
{
    // At most 16 reads, so a context that never stops reporting errors cannot hang the caller.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Texture units the device uses: one per stage, then one for uploads and read-backs.
constexpr int kUnitCount = 10;
// Stages use units 0 to 7. These two units come after them and stay below kUnitCount, so every
// per-unit array covers them.
constexpr int kEditUnit = 8;
constexpr int kPresentLutUnit = 9;

class GlStateCache {
public:
    // Forgets everything; the next setter of each state talks to GL.
    void Invalidate();

    // caps_ holds -1 (unknown), 0 or 1. An unknown entry never equals 0 or 1, so the first Enable
    // or disable after Invalidate always reaches GL.
    void Enable(Cap cap, bool on)
    {
        int8_t& known = caps_[size_t(cap)];
        int8_t value = on ? 1 : 0;
        if (known != value) {
            known = value;
            // Must list the GL names in the exact order of Cap's values.
            static constexpr GLenum kNames[] = {GL_BLEND,
                                                GL_DEPTH_TEST,
                                                GL_CULL_FACE,
                                                GL_SCISSOR_TEST,
                                                GL_STENCIL_TEST,
                                                GL_CLIP_DISTANCE0,
                                                GL_MULTISAMPLE,
                                                GL_POLYGON_OFFSET_FILL,
                                                GL_POLYGON_OFFSET_LINE,
                                                GL_POLYGON_OFFSET_POINT,
                                                GL_DEPTH_CLAMP};
            on ? glEnable(kNames[size_t(cap)]) : glDisable(kNames[size_t(cap)]);
        }
    }
    void BlendFunc(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha)
    {
        // kUnknown is not a valid blend factor, so after Invalidate the first call always differs
        // and is sent.
        if (blend_[0] != src || blend_[1] != dst || blend_[2] != srcAlpha || blend_[3] != dstAlpha) {
            blend_ = {src, dst, srcAlpha, dstAlpha};
            glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        }
    }
    void BlendEquation(GLenum rgb, GLenum alpha)
    {
        if (blendEquation_[0] != rgb || blendEquation_[1] != alpha) {
            blendEquation_ = {rgb, alpha};
            glBlendEquationSeparate(rgb, alpha);
        }
    }
    void BlendColor(uint32_t argb);
    void DepthMask(bool on)
    {
        int8_t value = on ? 1 : 0;
        if (depthMask_ != value) {
            depthMask_ = value;
            glDepthMask(on ? GL_TRUE : GL_FALSE);
        }
    }
    void DepthFunc(GLenum func)
    {
        if (depthFunc_ != func) {
            depthFunc_ = func;
            glDepthFunc(func);
        }
    }
    // Bits as Direct3D's COLORWRITEENABLE: red 1, green 2, blue 4, alpha 8.
    void ColorMask(uint32_t bits)
    {
        // Only the four COLORWRITEENABLE bits count. For example, 0x15 becomes 5, which writes red
        // and blue. The -1 from Invalidate never matches 0 to 15.
        bits &= 0xF;
        if (colorMask_ != int(bits)) {
            colorMask_ = int(bits);
            glColorMask((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0);
        }
    }
    void CullFace(GLenum face)
    {
        if (cullFace_ != face) {
            cullFace_ = face;
            glCullFace(face);
        }
    }
    void PolygonMode(GLenum mode)
    {
        if (polygonMode_ != mode) {
            polygonMode_ = mode;
            glPolygonMode(GL_FRONT_AND_BACK, mode);
        }
    }
    void PolygonOffset(float factor, float units)
    {
        // The NaNs from Invalidate compare unequal to everything, so the first call is always
        // sent. A NaN argument would be sent again on every call.
        if (polygonOffset_[0] != factor || polygonOffset_[1] != units) {
            polygonOffset_ = {factor, units};
            glPolygonOffset(factor, units);
        }
    }
    void StencilFunc(GLenum func, GLint ref, GLuint mask)
    {
        // Invalidate resets only stencilFunc_; because kUnknown never matches a real function,
        // that alone forces the whole call through.
        if (stencilFunc_ != func || stencilRef_ != ref || stencilMask_ != mask) {
            stencilFunc_ = func;
            stencilRef_ = ref;
            stencilMask_ = mask;
            glStencilFunc(func, ref, mask);
        }
    }
    void StencilOp(GLenum fail, GLenum zfail, GLenum pass)
    {
        if (stencilOp_[0] != fail || stencilOp_[1] != zfail || stencilOp_[2] != pass) {
            stencilOp_ = {fail, zfail, pass};
            glStencilOp(fail, zfail, pass);
        }
    }
    void StencilWriteMask(GLuint mask)
    {
        // Every GLuint is a valid mask, so no sentinel exists and a separate flag marks whether
        // the mirror holds a real value.
        if (stencilWriteMask_ != mask || !stencilWriteMaskKnown_) {
            stencilWriteMask_ = mask;
            stencilWriteMaskKnown_ = true;
            glStencilMask(mask);
        }
    }
    void Viewport(int x, int y, int width, int height)
    {
        std::array<int, 4> v = {x, y, width, height};
        // The -1 entries from Invalidate cannot match a real call, since width and height are
        // never negative.
        if (viewport_ != v) {
            viewport_ = v;
            glViewport(x, y, width, height);
        }
    }
    void Scissor(int x, int y, int width, int height)
    {
        std::array<int, 4> v = {x, y, width, height};
        if (scissor_ != v) {
            scissor_ = v;
            glScissor(x, y, width, height);
        }
    }
    void DepthRange(float nearZ, float farZ)
    {
        if (depthRange_[0] != nearZ || depthRange_[1] != farZ) {
            depthRange_ = {nearZ, farZ};
            glDepthRange(nearZ, farZ);
        }
    }
    void UseProgram(GLuint program)
    {
        // The sentinel differs from 0 as well, so even unbinding the program after Invalidate
        // reaches GL.
        if (program_ != program) {
            program_ = program;
            glUseProgram(program);
        }
    }
    void BindVertexArray(GLuint vao)
    {
        if (vertexArray_ != vao) {
            vertexArray_ = vao;
            glBindVertexArray(vao);
        }
    }
    void BindArrayBuffer(GLuint buffer)
    {
        if (arrayBuffer_ != buffer) {
            arrayBuffer_ = buffer;
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
        }
    }
    void BindDrawFramebuffer(GLuint fbo)
    {
        if (drawFramebuffer_ != fbo) {
            drawFramebuffer_ = fbo;
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        }
    }
    void BindReadFramebuffer(GLuint fbo)
    {
        if (readFramebuffer_ != fbo) {
            readFramebuffer_ = fbo;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        }
    }
    // Returns the mirror, which is kUnknownName after Invalidate until a framebuffer is bound
    // through here.
    GLuint DrawFramebuffer() const { return drawFramebuffer_; }
    // Binds `texture` to `target` of `unit`, and nothing to the unit's other targets.
    void BindTexture(int unit, GLenum target, GLuint texture);
    void BindSampler(int unit, GLuint sampler)
    {
        // unit must be below kUnitCount; it indexes samplers_ unchecked.
        if (samplers_[size_t(unit)] != sampler) {
            samplers_[size_t(unit)] = sampler;
            glBindSampler(GLuint(unit), sampler);
        }
    }

    // GL unbinds deleted objects by itself; these keep the mirror in step.
    void ForgetTexture(GLuint texture);
    void ForgetFramebuffer(GLuint fbo);
    void ForgetVertexArray(GLuint vao);
    void ForgetBuffer(GLuint buffer);
    void ForgetProgram(GLuint program);

    // Texture edits (uploads, read-backs, parameters) act on the active unit's binding.
    void ActiveUnit(int unit)
    {
        // GL_TEXTURE0 + unit; uploads and parameter calls act on whatever unit this last selected.
        if (activeUnit_ != unit) {
            activeUnit_ = unit;
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        }
    }

private:
    // Not a valid GL enum, so it matches no argument a setter receives.
    static constexpr GLenum kUnknown = 0xFFFFFFFFu;
    static constexpr GLuint kUnknownName = 0xFFFFFFFFu;

    // Per capability: -1 unknown, 0 disabled, 1 enabled.
    std::array<int8_t, size_t(Cap::Count)> caps_{};
    std::array<GLenum, 4> blend_{};
    std::array<GLenum, 2> blendEquation_{};
    uint32_t blendColor_ = 0;
    bool blendColorKnown_ = false;
    int8_t depthMask_ = -1;
    GLenum depthFunc_ = kUnknown;
    int colorMask_ = -1;
    GLenum cullFace_ = kUnknown;
    GLenum polygonMode_ = kUnknown;
    std::array<float, 2> polygonOffset_{};
    GLenum stencilFunc_ = kUnknown;
    GLint stencilRef_ = 0;
    GLuint stencilMask_ = 0;
    std::array<GLenum, 3> stencilOp_{};
    GLuint stencilWriteMask_ = 0;
    bool stencilWriteMaskKnown_ = false;
    std::array<int, 4> viewport_{};
    std::array<int, 4> scissor_{};
    std::array<float, 2> depthRange_{};
    GLuint program_ = kUnknownName;
    GLuint vertexArray_ = kUnknownName;
    GLuint arrayBuffer_ = kUnknownName;
    GLuint drawFramebuffer_ = kUnknownName;
    GLuint readFramebuffer_ = kUnknownName;
    int activeUnit_ = -1;
    // Per unit: the bound target (0 none) and name.
    std::array<GLenum, kUnitCount> unitTarget_{};
    std::array<GLuint, kUnitCount> unitTexture_{};
    // False after Invalidate. While false, BindTexture always binds, and it does not unbind an old
    // target it cannot trust.
    std::array<bool, kUnitCount> unitKnown_{};
    std::array<GLuint, kUnitCount> samplers_{};
};

}  // namespace gpu::gl
