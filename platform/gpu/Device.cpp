// The device's state model and draw path. Setters only record Direct3D values and raise dirty
// bits; each draw brings GL in line with what changed, and the GL mirror drops the calls that
// would set a value GL already has.

#include "platform/gpu/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"
#include "platform/gpu/DeviceImpl.h"
#include "platform/gpu/GlContext.h"

namespace gpu {

namespace {

// The Impl whose context is current, so that switching between devices costs a compare.
const void* g_currentContextOwner = nullptr;

// MORVEL_GL_DEBUG=1 prints what the driver reports as errors or undefined behaviour.
// Whether the current context's window framebuffer has the 24-bit depth and 8-bit stencil
// buffer the device's own back buffer would have.
bool WindowHasDepthStencil()
{
    // Both sizes start at zero, so a query the driver rejects leaves them below the thresholds and
    // the window counts as lacking depth and stencil.
    GLint depthBits = 0, stencilBits = 0;
    // This binds the window framebuffer directly, not through the GL mirror; Create calls this
    // before it invalidates the mirror, so the mirror is not left holding a different binding.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    // Errors these queries raise, for instance on a window without one of the buffers, are drained
    // here instead of being left for a later error check.
    gl::DrainErrors();
    // Both limits must hold: a window with 24 depth bits and 0 stencil bits gives false.
    return depthBits >= 24 && stencilBits >= 8;
}

// Mesa's CPU rasterisers decode a compressed texel on every fetch (eight per filtered sample),
// which makes compressed textures several times dearer to draw than plain 32-bit ones there. The
// device then keeps them decoded, rounding the in-between colours as that rasteriser would.
bool DecodesCompressedTexelsOnFetch(BlockInterpolation& interpolation)
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A null renderer string becomes empty. Empty matches none of the names below, so the result
    // is Divide and false.
    std::string name = renderer ? renderer : "";
    // llvmpipe is checked first. It is the only renderer that switches the rounding to FixedPoint.
    if (name.find("llvmpipe") != std::string::npos) {
        interpolation = BlockInterpolation::FixedPoint;
        return true;
    }
    // The out parameter is written on every path, so the caller's value is always set whatever the
    // result.
    interpolation = BlockInterpolation::Divide;
    // softpipe and swrast keep the exact-division rounding but still have compressed textures kept
    // decoded. Any other renderer returns false.
    return name.find("softpipe") != std::string::npos || name.find("swrast") != std::string::npos;
}

// Installed only when MORVEL_GL_DEBUG is set and the debug output is available. Create makes the
// output synchronous, so each message prints during the GL call that caused it.
void GLAPIENTRY PrintGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                               const void*)
{
    // Other messages, such as performance or portability notes below high severity, are dropped.
    if (type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR || severity == GL_DEBUG_SEVERITY_HIGH) {
        std::fprintf(stderr, "gpu: GL says: %s\n", message);
    }
}

// A render state number used as the slot for the blend constant colour. DirtyForRenderState counts
// it as blend state, and ApplyBlend passes its value to gl.BlendColor.
constexpr DWORD kRenderStateBlendFactor = 193;
// Source-blend values that ApplyBlend expands into a source and destination pair. 12 gives
// SRCALPHA with INVSRCALPHA, 13 the reverse. In both cases the destination blend state is ignored.
constexpr DWORD kBlendBothSrcAlpha = 12;
constexpr DWORD kBlendBothInvSrcAlpha = 13;

// Maps a render state to the dirty bit of the Apply function that reads it. The next PrepareDraw
// re-applies only that group.
uint32_t DirtyForRenderState(DWORD state)
{
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    // Stencil states share a bit with depth because ApplyDepthStencil sets both tests in one pass.
    case D3DRS_STENCILWRITEMASK: return kDirtyDepthStencil;
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case kRenderStateBlendFactor: return kDirtyBlend;
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_MULTISAMPLEANTIALIAS:
    case D3DRS_SCISSORTESTENABLE:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SLOPESCALEDEPTHBIAS:
    // The depth bias states count as raster state because ApplyRaster turns them into polygon
    // offset.
    case D3DRS_DEPTHCLAMP_EXT: return kDirtyRaster;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    // These change the fixed-function program key (alpha function, clip plane), not fixed GL
    // state, so a new program may be selected or built.
    case D3DRS_CLIPPLANEENABLE: return kDirtyProgram;
    // Unlisted states raise no bit. TEXTUREFACTOR and ALPHAREF reach GL only as uniforms, which
    // SetRenderState marks by bumping uniformVersion.
    default: return 0;
    }
}

// Only the stage states that BuildFixedFunctionKey reads mark the program dirty. Every other stage
// state is stored but triggers nothing.
bool IsProgramStageState(DWORD type)
{
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_TEXCOORDINDEX: return true;
    default: return false;
    }
}

// A null texture maps to None. The kind enters the program key, so SetTexture uses this to dirty
// the program only when the kind changes.
gl::StageTexture StageTextureOf(const Texture* texture)
{
    if (!texture) {
        return gl::StageTexture::None;
    }
    // Any type other than Cube or Volume counts as a 2D texture.
    switch (texture->Desc().type) {
    case TextureType::Cube: return gl::StageTexture::Cube;
    case TextureType::Volume: return gl::StageTexture::Volume;
    default: return gl::StageTexture::Texture2D;
    }
}

// Unlike StageTextureOf, this needs a non-null texture. ApplyTextures calls it only after checking
// both the texture and its GL name.
GLenum TextureTarget(const Texture* texture)
{
    switch (texture->Desc().type) {
    case TextureType::Cube: return GL_TEXTURE_CUBE_MAP;
    case TextureType::Volume: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

}  // namespace

// Clears the cached owner so the next MakeCurrent calls SDL again. Create calls it after context
// creation, which makes the new context current behind the cache's back, and the destructor calls
// it after deleting the context.
void ForgetCurrentContext() { g_currentContextOwner = nullptr; }

// ---- Impl: context and draw-time application -----------------------------------------------

void Device::Impl::MakeCurrent()
{
    // SDL is called only when a different Impl, or none, is recorded as current. Switching back
    // and forth between two devices costs one call each way.
    if (g_currentContextOwner != this) {
        SDL_GL_MakeCurrent(window, context);
        g_currentContextOwner = this;
    }
}

Device::Impl::~Impl()
{
    // Clearing the owner matters: an Impl later allocated at the same address would otherwise
    // match the stale pointer and skip making its own context current.
    if (g_currentContextOwner == this) {
        g_currentContextOwner = nullptr;
    }
}

void Device::Impl::ApplyFramebuffer()
{
    // With no render target the window framebuffer (0) is bound. Otherwise the framebuffer for the
    // render target and depth-stencil pair is bound.
    gl.BindDrawFramebuffer(renderTarget ? FramebufferFor(renderTarget, depthStencil) : 0);
    // This must follow the binding. The window needs GL's lower-left origin; the device's own
    // framebuffers use the upper-left origin set at creation.
    SetClipOrigin(DrawingToWindow());
}

void Device::Impl::SetClipOrigin(bool lowerLeft)
{
    // glClipControl is called only when the origin actually flips. The depth mode is always
    // zero-to-one, matching Direct3D's clip volume.
    if (lowerLeft != lowerLeftOrigin) {
        glClipControl(lowerLeft ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        lowerLeftOrigin = lowerLeft;
    }
}

// Example: with a back buffer 600 rows high and a viewport at Y 100 with height 200 on the window,
// the GL row is 600 - 100 - 200 = 300, counted from the bottom.
int Device::Impl::TargetRowOf(int y, int height) const
{
    // Row 0 of our framebuffers is the top row under the upper-left clip origin, so Direct3D's
    // rectangles are GL's as they stand; the window's rows count from the bottom.
    return DrawingToWindow() ? backBuffer->height_ - y - height : y;
}

void Device::Impl::ApplyViewport(const D3DVIEWPORT9& viewport)
{
    // Only Y is converted. X, the size, and MinZ/MaxZ pass through unchanged into viewport and
    // depth range.
    gl.Viewport(int(viewport.X), TargetRowOf(int(viewport.Y), int(viewport.Height)), int(viewport.Width),
                int(viewport.Height));
    gl.DepthRange(viewport.MinZ, viewport.MaxZ);
}

void Device::Impl::ApplyBlend()
{
    const auto& rs = state.render;
    bool enabled = rs[D3DRS_ALPHABLENDENABLE] != 0;
    // With blending off, no factor work is done. GL keeps its previous factors until the next
    // apply that finds blending on.
    gl.Enable(gl::Cap::Blend, enabled);
    if (!enabled) {
        return;
    }
    // Turns a source and destination blend pair into GL factors, expanding the two both-alpha
    // values first.
    auto factors = [](DWORD src, DWORD dst, GLenum& glSrc, GLenum& glDst) {
        if (src == kBlendBothSrcAlpha) {
            src = D3DBLEND_SRCALPHA;
            dst = D3DBLEND_INVSRCALPHA;
        } else if (src == kBlendBothInvSrcAlpha) {
            src = D3DBLEND_INVSRCALPHA;
            dst = D3DBLEND_SRCALPHA;
        }
        glSrc = gl::BlendFactor(src);
        glDst = gl::BlendFactor(dst);
    };
    GLenum src, dst, srcAlpha, dstAlpha;
    factors(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
    GLenum equation = gl::BlendEquation(rs[D3DRS_BLENDOP]);
    // Without separate alpha blending, the alpha channel reuses the colour factors and equation.
    GLenum equationAlpha = equation;
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        factors(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], srcAlpha, dstAlpha);
        equationAlpha = gl::BlendEquation(rs[D3DRS_BLENDOPALPHA]);
    } else {
        srcAlpha = src;
        dstAlpha = dst;
    }
    gl.BlendFunc(src, dst, srcAlpha, dstAlpha);
    gl.BlendEquation(equation, equationAlpha);
    // The blend-factor state is uploaded only when one of the four GL factors reads the constant
    // colour. A factor changed while none uses it waits until one does.
    auto usesConstant = [](GLenum f) { return f == GL_CONSTANT_COLOR || f == GL_ONE_MINUS_CONSTANT_COLOR; };
    if (usesConstant(src) || usesConstant(dst) || usesConstant(srcAlpha) || usesConstant(dstAlpha)) {
        gl.BlendColor(rs[kRenderStateBlendFactor]);
    }
}

void Device::Impl::ApplyDepthStencil()
{
    const auto& rs = state.render;
    // Depth testing needs a bound depth-stencil surface. With none, the test is off whatever
    // ZENABLE says. Any ZENABLE value other than D3DZB_FALSE enables it, and ZFUNC and
    // ZWRITEENABLE are applied only then.
    bool depthTest = depthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    gl.Enable(gl::Cap::DepthTest, depthTest);
    if (depthTest) {
        gl.DepthFunc(gl::CompareFunction(rs[D3DRS_ZFUNC]));
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0);
    }
    gl::DepthFormatInfo info{};
    // Stencil needs a depth-stencil surface whose format FindDepthFormat knows and reports as
    // having stencil. An unknown format counts as no stencil.
    bool hasStencil = depthStencil && gl::FindDepthFormat(depthStencil->Format(), info) && info.hasStencil;
    bool stencilTest = hasStencil && rs[D3DRS_STENCILENABLE] != 0;
    gl.Enable(gl::Cap::StencilTest, stencilTest);
    if (stencilTest) {
        depthStencil->stencilUniform_ = false;  // draws may write it from here on
        // Only the low 8 bits of the reference are passed: STENCILREF 0x1FF sends 0xFF.
        gl.StencilFunc(gl::CompareFunction(rs[D3DRS_STENCILFUNC]), GLint(rs[D3DRS_STENCILREF] & 0xFF),
                       rs[D3DRS_STENCILMASK]);
        gl.StencilOp(gl::StencilOperation(rs[D3DRS_STENCILFAIL]), gl::StencilOperation(rs[D3DRS_STENCILZFAIL]),
                     gl::StencilOperation(rs[D3DRS_STENCILPASS]));
        gl.StencilWriteMask(rs[D3DRS_STENCILWRITEMASK]);
    }
}

void Device::Impl::ApplyRaster()
{
    const auto& rs = state.render;
    // The context keeps glFrontFace(GL_CW): under the upper-left origin GL negates its area
    // sign, so GL's clockwise is clockwise as seen on the image (y down), which is Direct3D's
    // front face. CULL_CCW removes the other winding, GL's back faces.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        gl.Enable(gl::Cap::CullFace, true);
        gl.CullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        gl.Enable(gl::Cap::CullFace, true);
        gl.CullFace(GL_BACK);
        break;
    // D3DCULL_NONE and any unrecognised value turn culling off.
    default: gl.Enable(gl::Cap::CullFace, false); break;
    }
    switch (rs[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: gl.PolygonMode(GL_POINT); break;
    case D3DFILL_WIREFRAME: gl.PolygonMode(GL_LINE); break;
    // Solid fill is the fallback for any unrecognised fill mode.
    default: gl.PolygonMode(GL_FILL); break;
    }
    gl.ColorMask(rs[D3DRS_COLORWRITEENABLE]);
    // Without a scissor rectangle of its own the Direct3D scissor covers the whole target.
    gl.Enable(gl::Cap::ScissorTest, false);
    gl.Enable(gl::Cap::Multisample, rs[D3DRS_MULTISAMPLEANTIALIAS] != 0);
    gl.Enable(gl::Cap::DepthClamp, rs[D3DRS_DEPTHCLAMP_EXT] != 0);

    // The bias states hold float bit patterns in DWORDs, so they are reinterpreted, not converted.
    float bias = gl::FloatFromBits(rs[D3DRS_DEPTHBIAS]);
    float slope = gl::FloatFromBits(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    bool offset = bias != 0.0f || slope != 0.0f;
    // Offset is enabled for fill, line and point polygons together, so the bias holds whichever
    // FILLMODE is in force.
    gl.Enable(gl::Cap::PolygonOffsetFill, offset);
    gl.Enable(gl::Cap::PolygonOffsetLine, offset);
    gl.Enable(gl::Cap::PolygonOffsetPoint, offset);
    if (offset) {
        // Direct3D's bias is in depth units; GL's in steps of the depth buffer's resolution.
        float steps =
            depthStencil && (depthStencil->Format() == D3DFMT_D16 || depthStencil->Format() == D3DFMT_D16_LOCKABLE)
                ? 65535.0f
                : 16777215.0f;
        // Example: a bias of 0.0001 on a 24-bit depth buffer becomes about 1677.7 GL steps; on D16
        // it becomes about 6.6. With no depth-stencil surface the 24-bit count is assumed.
        gl.PolygonOffset(slope, bias * steps);
    }
}

gl::FixedFunctionKey Device::Impl::BuildFixedFunctionKey() const
{
    gl::FixedFunctionKey key;
    key.pretransformed = layout.pretransformed ? 1 : 0;
    key.diffuse = layout.diffuseOffset >= 0 ? 1 : 0;
    key.specular = layout.specularOffset >= 0 ? 1 : 0;
    // Stages are taken in order, and the first disabled COLOROP ends the list. Stages configured
    // after that gap are not part of the key.
    for (DWORD s = 0; s < kMaxTextureStages; ++s) {
        const auto& st = state.stage[s];
        if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
            break;
        }
        // Only the low 16 bits of TEXCOORDINDEX choose the coordinate set. A set the vertex layout
        // lacks becomes -1: for example, index 2 with two sets in the FVF.
        int set = int(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        if (set >= layout.texCoordCount) {
            set = -1;
        }
        key.stages[s] =
            gl::MakeStageKey(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], st[D3DTSS_ALPHAOP],
                             st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], set, StageTextureOf(textures[s]));
        ++key.stageCount;
    }
    DWORD func = state.render[D3DRS_ALPHAFUNC];
    // Only functions from NEVER up to, but not including, ALWAYS go into the key. ALWAYS,
    // out-of-range values and a disabled test leave alphaFunc as constructed.
    if (state.render[D3DRS_ALPHATESTENABLE] && func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS) {
        key.alphaFunc = uint8_t(func);
    }
    // Clip plane 0 applies only to vertices the program transforms. Pretransformed vertices never
    // get the plane.
    key.clipPlane = (state.render[D3DRS_CLIPPLANEENABLE] & D3DCLIPPLANE0) && !layout.pretransformed ? 1 : 0;
    return key;
}

bool Device::Impl::ApplyProgram(Device& device)
{
    bool clipEnabled = (state.render[D3DRS_CLIPPLANEENABLE] & D3DCLIPPLANE0) != 0;
    // A user program replaces the fixed-function path. Its clip distance is enabled only if it
    // declares uClipPlane and plane 0 is on.
    if (device.userProgram_ != 0) {
        fixedFunction = nullptr;
        gl.UseProgram(device.userProgram_);
        gl.Enable(gl::Cap::ClipDistance0, clipEnabled && userClipPlane >= 0);
        return true;
    }
    gl::FixedFunctionKey key = BuildFixedFunctionKey();
    auto found = programs.find(key);
    // Each distinct key compiles once. The cached programs are deleted only in ~Device.
    if (found == programs.end()) {
        gl::FixedFunctionProgram program;
        std::string error;
        if (!gl::CreateFixedFunctionProgram(key, gl, program, &error)) {
            std::fprintf(stderr, "gpu: fixed-function program failed: %s\n", error.c_str());
            // On failure nothing is cached and fixedFunction keeps its previous value, so the next
            // draw with this key tries to compile again.
            return false;
        }
        found = programs.emplace(key, program).first;
    }
    fixedFunction = &found->second;
    gl.UseProgram(fixedFunction->program);
    gl.Enable(gl::Cap::ClipDistance0, key.clipPlane != 0);
    return true;
}

void Device::Impl::ApplyUniforms(Device& device)
{
    // Each program remembers the uniformVersion it last received. Example: two fixed-function
    // programs used alternately each re-upload only when the version has moved since their own
    // last upload.
    uint64_t* uploaded = fixedFunction ? &fixedFunction->uniformVersion : &userUniformVersion;
    if (*uploaded == uniformVersion) {
        return;
    }
    *uploaded = uniformVersion;
    // World-view-projection is recomputed only after a transform changed, and only when some
    // program is about to receive uniforms.
    if (worldViewProjStale) {
        // World × View × Projection in that order, because the matrices act on row vectors.
        worldViewProj = Multiply(Multiply(state.world, state.view), state.projection);
        worldViewProjStale = false;
    }
    // The viewport uniform gets Direct3D's values as set, without the row flip that ApplyViewport
    // applies.
    const D3DVIEWPORT9& vp = device.viewport_;
    GLint wvp = fixedFunction ? fixedFunction->worldViewProj : userWorldViewProj;
    GLint viewport = fixedFunction ? fixedFunction->viewport : userViewport;
    // A location of -1 means the program has no such uniform, and the matching upload below is
    // skipped.
    GLint clip = fixedFunction ? fixedFunction->clipPlane : userClipPlane;
    if (wvp >= 0) {
        // Row-major with row vectors: transposed on upload, `v * M` in the programs.
        glUniformMatrix4fv(wvp, 1, GL_TRUE, worldViewProj.data());
    }
    if (viewport >= 0) {
        glUniform4f(viewport, float(vp.X), float(vp.Y), float(vp.Width), float(vp.Height));
    }
    if (clip >= 0) {
        // Switched off, the plane keeps everything (distance w) whatever the driver makes of a
        // distance the program writes while it is not enabled.
        static constexpr float kKeepAll[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const bool enabled = (state.render[D3DRS_CLIPPLANEENABLE] & D3DCLIPPLANE0) != 0;
        glUniform4fv(clip, 1, enabled ? state.clipPlane.data() : kKeepAll);
    }
    if (!fixedFunction) {
        // User programs also get texture factor, alpha reference and alpha function.
        // Fixed-function programs carry the alpha function in their key instead.
        ApplyUserRenderStateUniforms();
    } else {
        if (fixedFunction->textureFactor >= 0) {
            float factor[4];
            gl::ColorToFloats(state.render[D3DRS_TEXTUREFACTOR], factor);
            glUniform4fv(fixedFunction->textureFactor, 1, factor);
        }
        if (fixedFunction->alphaRef >= 0) {
            // The reference goes up as 0 to 255, not normalised: ALPHAREF 0x80 sends 128.0.
            glUniform1f(fixedFunction->alphaRef, float(state.render[D3DRS_ALPHAREF] & 0xFF));
        }
    }
}

void Device::Impl::ApplyUserRenderStateUniforms()
{
    // Effect passes set these states between draws, so they travel with every draw.
    if (userTextureFactor >= 0) {
        float factor[4];
        gl::ColorToFloats(state.render[D3DRS_TEXTUREFACTOR], factor);
        glUniform4fv(userTextureFactor, 1, factor);
    }
    if (userAlphaRef >= 0) {
        glUniform1f(userAlphaRef, float(state.render[D3DRS_ALPHAREF] & 0xFF));
    }
    if (userAlphaFunc >= 0) {
        // 0 stands for no test. ALWAYS and unrecognised functions also send 0, since every
        // fragment passes anyway.
        int func = 0;  // no test
        if (state.render[D3DRS_ALPHATESTENABLE]) {
            DWORD f = state.render[D3DRS_ALPHAFUNC];
            func = f >= D3DCMP_NEVER && f < D3DCMP_ALWAYS ? int(f) : 0;
        }
        glUniform1i(userAlphaFunc, func);
    }
}

// Created once, as a 1 × 1 opaque white texture, on first use, and bound on the given unit through
// the mirror. It is deleted in ~Device.
GLuint Device::Impl::WhiteTexture(int unit)
{
    if (whiteTexture == 0) {
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        gl.BindTexture(unit, GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // With a single level declared as the last one, the texture is complete even under the
        // mipmapping min filters that the samplers may set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    return whiteTexture;
}

void Device::Impl::ApplyTextures()
{
    // Visits set bits from lowest to highest, clearing each in turn: 0b101 handles stage 0, then
    // stage 2.
    for (uint32_t bits = dirtyTextureStages; bits != 0; bits &= bits - 1) {
        int stage = __builtin_ctz(bits);
        const Texture* texture = textures[size_t(stage)];
        // A texture without a GL name is bound like an empty stage.
        if (texture && texture->name_) {
            gl.BindTexture(stage, TextureTarget(texture), texture->name_);
        } else {
            // Empty stages bind on the 2D target either 0 or the white texture, so that programs
            // sampling an empty stage can read white.
            gl.BindTexture(stage, GL_TEXTURE_2D, emptyStagesWhite ? WhiteTexture(stage) : 0);
        }
    }
    dirtyTextureStages = 0;
}

// Sampler objects are cached by the full value array. Each distinct combination is created once
// and kept until ~Device.
GLuint Device::Impl::SamplerFor(const SamplerKey& key)
{
    auto found = samplers.find(key);
    if (found != samplers.end()) {
        return found->second;
    }
    auto address = [this](DWORD mode) -> GLint {
        switch (mode) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        // MIRRORONCE falls back to plain mirrored repeat when the context lacks mirror-clamp.
        case D3DTADDRESS_MIRRORONCE: return mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
        // WRAP and any unrecognised mode repeat.
        default: return GL_REPEAT;
        }
    };
    // Sampler state types start at ADDRESSU = 1, so each value sits at its type minus one, as
    // ApplySamplers stores them.
    const auto& v = key.values;  // ADDRESSU .. MAXANISOTROPY
    DWORD mag = v[D3DSAMP_MAGFILTER - 1];
    DWORD min = v[D3DSAMP_MINFILTER - 1];
    DWORD mip = v[D3DSAMP_MIPFILTER - 1];
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address(v[D3DSAMP_ADDRESSU - 1]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address(v[D3DSAMP_ADDRESSV - 1]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, address(v[D3DSAMP_ADDRESSW - 1]));
    float border[4];
    gl::ColorToFloats(v[D3DSAMP_BORDERCOLOR - 1], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // LINEAR and anything above it, such as ANISOTROPIC, magnify linearly.
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    bool linearMin = min >= D3DTEXF_LINEAR;
    GLint minFilter;
    // MIPFILTER NONE ignores mip levels; POINT picks the nearest level; LINEAR and anything else
    // blend two levels. Example: MINFILTER LINEAR with MIPFILTER POINT gives
    // GL_LINEAR_MIPMAP_NEAREST.
    if (mip == D3DTEXF_NONE) {
        minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    } else if (mip == D3DTEXF_POINT) {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    // MAXMIPLEVEL names the most detailed level a draw may use.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(v[D3DSAMP_MAXMIPLEVEL - 1]));
    // The bias is a float stored as DWORD bits, reinterpreted here.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, gl::FloatFromBits(v[D3DSAMP_MIPMAPLODBIAS - 1]));
    if (anisotropy) {
        float amount = 1.0f;
        if (mag == D3DTEXF_ANISOTROPIC || min == D3DTEXF_ANISOTROPIC) {
            // Clamped to the range from 1 to the driver's limit: MAXANISOTROPY 16 under a limit of
            // 8 gives 8, and 0 gives 1.
            amount = std::clamp(float(v[D3DSAMP_MAXANISOTROPY - 1]), 1.0f, maxAnisotropy);
        }
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
    samplers.emplace(key, sampler);
    return sampler;
}

void Device::Impl::ApplySamplers()
{
    for (uint32_t bits = dirtySamplerStages; bits != 0; bits &= bits - 1) {
        int stage = __builtin_ctz(bits);
        const auto& sm = state.sampler[size_t(stage)];
        SamplerKey key;
        for (size_t i = 0; i < key.values.size(); ++i) {
            // Copies state types 1 onward into the key, which is indexed from 0.
            key.values[i] = sm[i + 1];
        }
        // Values that cannot matter are dropped so that equivalent states share one object.
        bool border = false;
        for (DWORD axis : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) {
            border = border || sm[axis] == D3DTADDRESS_BORDER;
        }
        if (!border) {
            key.values[D3DSAMP_BORDERCOLOR - 1] = 0;
        }
        if (sm[D3DSAMP_MAGFILTER] != D3DTEXF_ANISOTROPIC && sm[D3DSAMP_MINFILTER] != D3DTEXF_ANISOTROPIC) {
            // Likewise MAXANISOTROPY is normalised to 1 when neither filter is anisotropic, the
            // amount SamplerFor would use anyway.
            key.values[D3DSAMP_MAXANISOTROPY - 1] = 1;
        }
        gl.BindSampler(stage, SamplerFor(key));
    }
    dirtySamplerStages = 0;
}

bool Device::Impl::ApplyVertexInput(DWORD fvf, GLuint buffer, uint32_t offset, uint32_t stride)
{
    // A vertex array exists per format, buffer, offset and stride. The attributes come from the
    // current layout, which SetFVF keeps decoded from the same fvf the callers pass.
    VertexArrayKey key{fvf, buffer, offset, stride};
    auto found = vertexArrays.find(key);
    if (found == vertexArrays.end()) {
        VertexArray array;
        glGenVertexArrays(1, &array.name);
        gl.BindVertexArray(array.name);
        gl.BindArrayBuffer(buffer);
        // Each attribute's pointer is the stream offset plus its byte position within the vertex.
        auto pointer = [&](GLuint slot, GLint size, GLenum type, GLboolean normalized, int at) {
            glEnableVertexAttribArray(slot);
            glVertexAttribPointer(slot, size, type, normalized, GLsizei(stride),
                                  reinterpret_cast<const void*>(uintptr_t(offset) + uintptr_t(at)));
        };
        // Position starts each vertex.
        pointer(gl::kAttribPosition, layout.positionComponents, GL_FLOAT, GL_FALSE, 0);
        if (layout.blendWeights > 0) {
            // With UBYTE4 indices, the last blend slot holds the four index bytes, so one fewer
            // float is read as a weight. Example: 4 blend values give 3 floats at bytes 12 to 23
            // and the indices at byte 24.
            int floats = layout.blendWeights - (layout.blendIndicesUbyte4 ? 1 : 0);
            if (floats > 0) {
                // Weights follow a 12-byte position, and at most four floats are fed to the
                // attribute.
                pointer(gl::kAttribBlendWeights, std::min(floats, 4), GL_FLOAT, GL_FALSE, 12);
            }
            if (layout.blendIndicesUbyte4) {
                glEnableVertexAttribArray(gl::kAttribBlendIndices);
                // The integer pointer keeps the indices as integers in the program instead of
                // converting them to floats.
                glVertexAttribIPointer(gl::kAttribBlendIndices, 4, GL_UNSIGNED_BYTE, GLsizei(stride),
                                       reinterpret_cast<const void*>(uintptr_t(offset) + 12u + 4u * uintptr_t(floats)));
            }
        }
        if (layout.normalOffset >= 0) {
            pointer(gl::kAttribNormal, 3, GL_FLOAT, GL_FALSE, layout.normalOffset);
        }
        if (layout.pointSizeOffset >= 0) {
            pointer(gl::kAttribPointSize, 1, GL_FLOAT, GL_FALSE, layout.pointSizeOffset);
        }
        // D3DCOLOR dwords are bytes B, G, R, A in memory.
        if (layout.diffuseOffset >= 0) {
            // GL accepts the BGRA size only with normalised unsigned bytes, which yields the
            // colour in RGBA order.
            pointer(gl::kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.diffuseOffset);
        }
        if (layout.specularOffset >= 0) {
            pointer(gl::kAttribSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, layout.specularOffset);
        }
        for (int set = 0; set < layout.texCoordCount; ++set) {
            pointer(gl::kAttribTexCoord0 + GLuint(set), layout.texCoordSize[set], GL_FLOAT, GL_FALSE,
                    layout.texCoordOffset[set]);
        }
        // The new array stays cached under its key and is deleted only in ~Device.
        found = vertexArrays.emplace(key, array).first;
    }
    vertexArray = &found->second;
    gl.BindVertexArray(vertexArray->name);
    return true;
}

bool Device::Impl::PrepareDraw(Device& device)
{
    MakeCurrent();
    // Only draws that read or write depth or stencil flush the pending clear first.
    if (DrawUsesDepthOrStencil()) {
        FlushPendingClear();
    }
    // Vertex input is left to the draw functions, which know the buffer to use. The other groups
    // run only when something besides vertex input is dirty.
    if (dirty & ~uint32_t(kDirtyVertexInput)) {
        if (dirty & kDirtyFramebuffer) {
            ApplyFramebuffer();
        }
        if (dirty & kDirtyViewport) {
            ApplyViewport(device.viewport_);
        }
        if (dirty & kDirtyBlend) {
            ApplyBlend();
        }
        if (dirty & kDirtyDepthStencil) {
            ApplyDepthStencil();
        }
        if (dirty & kDirtyRaster) {
            ApplyRaster();
        }
        if (dirty & kDirtyProgram) {
            if (!ApplyProgram(device)) {
                // Groups already applied are cleared. The program stays dirty so the next draw
                // retries it, and textures, samplers and vertex input stay dirty because they were
                // not reached.
                dirty &= kDirtyProgram | kDirtyTextures | kDirtySamplers | kDirtyVertexInput;
                return false;
            }
        }
        if (dirty & kDirtyTextures) {
            ApplyTextures();
        }
        if (dirty & kDirtySamplers) {
            ApplySamplers();
        }
        // Everything is applied except vertex input.
        dirty &= kDirtyVertexInput;
    }
    // Runs on every draw; the version compare inside makes it cheap when nothing changed.
    ApplyUniforms(device);
    if (renderTarget == backBuffer) {
        // A draw into the back buffer clears backResolved; draws into other targets leave it as it
        // is.
        backResolved = false;
    }
    return true;
}

// ---- Device: creation ---------------------------------------------------------------------

Device::Device() = default;

std::unique_ptr<Device> Device::Create(platform::Window& window, const PresentParameters& parameters, HRESULT* result,
                                       std::string* error)
{
    // Fills in whichever of result and error the caller supplied, then returns null.
    auto fail = [&](HRESULT code, const std::string& message) -> std::unique_ptr<Device> {
        if (result) {
            *result = code;
        }
        if (error) {
            *error = message;
        }
        return nullptr;
    };
    auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
    // Both checks must pass: there has to be an SDL window, and it must have been created with the
    // OpenGL flag.
    if (!sdlWindow || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL) == 0) {
        return fail(D3DERR_INVALIDCALL, "the window was not made for OpenGL");
    }
    gl::RequestContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        // A window made by another program may have a visual without depth or stencil.
        gl::RequestContextAttributes(false);
        context = SDL_GL_CreateContext(sdlWindow);
    }
    // Creating a context makes it current without MakeCurrent, so the cache is cleared whether or
    // not creation succeeded.
    ForgetCurrentContext();
    if (!context) {
        return fail(D3DERR_NOTAVAILABLE,
                    std::string("an OpenGL 3.3 core context could not be created: ") + SDL_GetError());
    }
    std::string missing = gl::MissingContextFeatures();
    if (!missing.empty()) {
        // The context is deleted here because no Device exists yet to own it.
        SDL_GL_DeleteContext(context);
        return fail(D3DERR_NOTAVAILABLE, missing);
    }

    std::unique_ptr<Device> device(new Device());
    device->impl_ = std::make_unique<Impl>();
    Impl& d = *device->impl_;
    d.window = sdlWindow;
    d.context = context;
    d.MakeCurrent();

    // Direct3D's clip volume (z from 0 to w) and row 0 of every framebuffer of ours at the top;
    // the window's own framebuffer keeps GL's bottom-up rows (SetClipOrigin).
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Records the origin just set, so SetClipOrigin compares against GL's actual state.
    d.lowerLeftOrigin = false;
    // Queried before the mirror is invalidated, because the query binds the window framebuffer
    // directly.
    d.windowHasDepthStencil = WindowHasDepthStencil();
    const char* debug = std::getenv("MORVEL_GL_DEBUG");
    // Only the first character is checked, so any value starting with '1' enables it. Either GL
    // 4.3 or KHR_debug is needed.
    if (debug && *debug == '1' && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(PrintGlMessage, nullptr);
    }
    glFrontFace(GL_CW);
    // Flat-shaded values come from the first vertex, as in Direct3D.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Rows are byte-aligned for uploads and readbacks, so rows of odd widths are not padded to
    // four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Makes the mirror forget what it assumed, since the calls above changed GL behind its back.
    d.gl.Invalidate();

    GLint maxTexture = 0, maxRenderbuffer = 0, maxSamples = 0, viewportDims[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
    // libepoxy reports the version times ten: 4.6 gives 46.
    int version = epoxy_gl_version();
    d.anisotropy = version >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    if (d.anisotropy) {
        // The limit is read only when supported. Otherwise SamplerFor never uses it.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &d.maxAnisotropy);
    }
    d.mirrorClamp = version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ||
                    epoxy_has_gl_extension("GL_EXT_texture_mirror_clamp");
    d.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    d.keepCompressedDecoded = DecodesCompressedTexelsOnFetch(d.decodedInterpolation);
    d.maxSamples = maxSamples;
    device->caps_.maxTextureSize = maxTexture;
    // The smallest of the four limits. A zero viewport limit is replaced by maxTexture so it
    // cannot pull the result to zero: 16384, 16384, 32768 and 32768 give 16384.
    device->caps_.maxRenderTargetSize =
        std::min({maxTexture, maxRenderbuffer, viewportDims[0] > 0 ? viewportDims[0] : maxTexture,
                  viewportDims[1] > 0 ? viewportDims[1] : maxTexture});
    device->caps_.maxSamples = maxSamples;
    device->caps_.compressedTextures = d.s3tc;
    // Overrides apply after the driver's values, so they have the last word.
    ApplyCapabilityOverrides(device->caps_);
    // Identity gamma ramp: entry i holds i × 256, so entry 255 holds 65280.
    for (int i = 0; i < 256; ++i) {
        auto value = uint16_t(i * 256);
        device->gamma_.red[size_t(i)] = device->gamma_.green[size_t(i)] = device->gamma_.blue[size_t(i)] = value;
    }
    // Vsync only with a real display. Headless runs present without waiting and finish each frame
    // instead.
    SDL_GL_SetSwapInterval(platform::IsHeadlessVideo() ? 0 : 1);
    d.finishEachFrame = platform::IsHeadlessVideo();

    // On failure, returning destroys the local device, so ~Device releases everything made so far,
    // including the context.
    HRESULT created = d.CreateBackBuffer(*device, parameters);
    if (Failed(created)) {
        return fail(created, "the back buffer could not be created with these parameters");
    }
    device->parameters_ = parameters;
    // ResetStates reads the back buffer's size, so it must follow CreateBackBuffer.
    device->ResetStates();
    if (result) {
        *result = D3D_OK;
    }
    return device;
}

Device::~Device()
{
    // A Device without an Impl has no GL objects to release.
    if (!impl_) {
        return;
    }
    Impl& d = *impl_;
    // The deletions below must hit this device's context.
    d.MakeCurrent();
    // An occlusion query still running is ended before its objects go away.
    if (d.activeQuery) {
        glEndQuery(GL_SAMPLES_PASSED);
        d.activeQuery = nullptr;
    }
    // Each slot is emptied before its surface's Release runs.
    for (Surface** held : {&d.renderTarget, &d.depthStencil, &d.backBuffer, &d.autoDepth}) {
        if (*held) {
            Surface* surface = *held;
            *held = nullptr;
            surface->Release();
        }
    }
    // Whatever the caller still holds outlives the device without GL objects.
    std::vector<Resource*> remaining(d.resources.begin(), d.resources.end());
    for (Resource* resource : remaining) {
        resource->DetachFromDevice();
    }
    d.resources.clear();
    d.DestroyBackBufferObjects();
    for (auto& [key, fbo] : d.framebuffers) {
        glDeleteFramebuffers(1, &fbo);
    }
    // Unbinding through the mirror first keeps it from remembering a program that is about to be
    // deleted.
    d.gl.UseProgram(0);
    for (auto& [key, program] : d.programs) {
        glDeleteProgram(program.program);
    }
    for (auto& [program, uniforms] : d.userPrograms) {
        glDeleteProgram(program);
    }
    for (auto& [key, sampler] : d.samplers) {
        glDeleteSamplers(1, &sampler);
    }
    for (auto& [key, array] : d.vertexArrays) {
        glDeleteVertexArrays(1, &array.name);
    }
    // GL ignores a zero name, so objects never created, such as the stream buffer or white
    // texture, need no check.
    glDeleteBuffers(1, &d.streamBuffer);
    glDeleteProgram(d.presentProgram);
    glDeleteSamplers(1, &d.presentSampler);
    glDeleteTextures(1, &d.rampTexture);
    glDeleteTextures(1, &d.whiteTexture);
    glDeleteVertexArrays(1, &d.emptyVertexArray);
    // The context is released before it is deleted, then the owner cache is cleared so no Impl
    // matches it.
    SDL_GL_MakeCurrent(d.window, nullptr);
    SDL_GL_DeleteContext(d.context);
    ForgetCurrentContext();
    impl_.reset();
}

void Device::ResetStates()
{
    Impl& d = *impl_;
    // The defaults depend on whether an automatic depth surface exists.
    d.state.SetDefaults(d.autoDepth != nullptr);
    d.textures.fill(nullptr);
    d.stream = nullptr;
    d.streamOffset = 0;
    d.streamStride = 0;
    d.indices = nullptr;
    fvf_ = 0;
    d.layout = gl::DecodeFvf(0);
    userProgram_ = 0;
    // AddRef runs before Release, so holding a surface that is already in the slot cannot drop its
    // last reference in between.
    auto hold = [](Surface*& slot, Surface* surface) {
        if (surface) {
            surface->AddRef();
        }
        if (slot) {
            slot->Release();
        }
        slot = surface;
    };
    hold(d.renderTarget, d.backBuffer);
    hold(d.depthStencil, d.autoDepth);
    // The viewport covers the whole back buffer, with depth from 0 to 1.
    viewport_ = D3DVIEWPORT9{0, 0, DWORD(d.backBuffer->Width()), DWORD(d.backBuffer->Height()), 0.0f, 1.0f};
    d.worldViewProjStale = true;
    // Every program's remembered version is now behind, so each re-uploads its uniforms at its
    // next draw.
    ++d.uniformVersion;
    d.TouchedGl();
}

HRESULT Device::Reset(const PresentParameters& parameters)
{
    // A device put into the simulated lost state refuses to reset.
    if (simulatedState_ == D3DERR_DEVICELOST) {
        return D3DERR_DEVICELOST;
    }
    Impl& d = *impl_;
    d.MakeCurrent();
    // The targets go back to the back buffer before it is rebuilt.
    ResetStates();
    // ResetStates has already released the device's own hold on the old targets before they are
    // rebuilt.
    HRESULT hr = d.CreateBackBuffer(*this, parameters);
    if (Failed(hr)) {
        // On failure, parameters_ keeps the previous parameters.
        return hr;
    }
    parameters_ = parameters;
    // The second reset holds the new back buffer and depth surface and sizes the viewport to them.
    ResetStates();
    simulatedState_ = D3D_OK;
    return D3D_OK;
}

// Tracked resources are the ones ~Device detaches if the caller still holds them.
void Device::Track(Resource* resource) { impl_->resources.insert(resource); }

void Device::Untrack(Resource* resource) { impl_->resources.erase(resource); }

// ---- states -------------------------------------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Out-of-range states are rejected; GetRenderState answers 0 for them.
    if (state >= kRenderStateCount) {
        return D3DERR_INVALIDCALL;
    }
    Impl& d = *impl_;
    DWORD& slot = d.state.render[state];
    // An unchanged value raises no dirty bit and no uniform bump.
    if (slot == value) {
        return D3D_OK;
    }
    slot = value;
    d.dirty |= DirtyForRenderState(state);
    // These states reach programs as uniforms: texture factor and alpha reference for both paths,
    // and alpha test and clip plane for user programs. Bumping the version makes the next draw
    // re-upload them.
    if (state == D3DRS_TEXTUREFACTOR || state == D3DRS_ALPHAREF || state == D3DRS_ALPHATESTENABLE ||
        state == D3DRS_ALPHAFUNC || state == D3DRS_CLIPPLANEENABLE) {
        ++d.uniformVersion;
    }
    return D3D_OK;
}

DWORD Device::GetRenderState(D3DRENDERSTATETYPE state) const
{
    return state < kRenderStateCount ? impl_->state.render[state] : 0;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) {
        return D3DERR_INVALIDCALL;
    }
    Impl& d = *impl_;
    DWORD& slot = d.state.stage[stage][type];
    // Values are always stored, but only the states the program key reads mark anything dirty.
    if (slot != value) {
        slot = value;
        if (IsProgramStageState(type)) {
            d.dirty |= kDirtyProgram;
        }
    }
    return D3D_OK;
}

DWORD Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const
{
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) {
        return 0;
    }
    return impl_->state.stage[stage][type];
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount) {
        return D3DERR_INVALIDCALL;
    }
    Impl& d = *impl_;
    DWORD& slot = d.state.sampler[sampler][type];
    if (slot != value) {
        slot = value;
        // One bit per sampler, so ApplySamplers revisits only the changed stages: sampler 3 sets
        // bit 0x8.
        d.dirtySamplerStages |= 1u << sampler;
        d.dirty |= kDirtySamplers;
    }
    return D3D_OK;
}

DWORD Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const
{
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount) {
        return 0;
    }
    return impl_->state.sampler[sampler][type];
}

HRESULT Device::SetTexture(DWORD stage, Texture* texture)
{
    if (stage >= kMaxTextureStages) {
        return D3DERR_INVALIDCALL;
    }
    Impl& d = *impl_;
    Texture*& slot = d.textures[stage];
    if (slot == texture) {
        return D3D_OK;
    }
    // The program is dirtied only when the texture's kind changes, for example 2D to cube or
    // texture to none. A 2D texture swapped for another 2D texture only needs rebinding.
    if (StageTextureOf(slot) != StageTextureOf(texture)) {
        d.dirty |= kDirtyProgram;
    }
    slot = texture;
    d.dirtyTextureStages |= 1u << stage;
    d.dirty |= kDirtyTextures;
    return D3D_OK;
}

Texture* Device::GetTexture(DWORD stage) const { return stage < kMaxTextureStages ? impl_->textures[stage] : nullptr; }

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const float matrix[16])
{
    Impl& d = *impl_;
    // Transform returns null for types it does not store.
    Matrix16* slot = d.state.Transform(type);
    if (!slot || !matrix) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(matrix, matrix + 16, slot->begin());
    // Only these three feed the combined matrix. Other transforms are stored without dirtying
    // anything.
    if (type == D3DTS_WORLD || type == D3DTS_VIEW || type == D3DTS_PROJECTION) {
        d.worldViewProjStale = true;
        ++d.uniformVersion;
    }
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, float matrix[16]) const
{
    const Matrix16* slot = impl_->state.Transform(type);
    if (!slot || !matrix) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(slot->begin(), slot->end(), matrix);
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9& viewport)
{
    Impl& d = *impl_;
    const Surface* target = d.renderTarget;
    // Zero sizes are rejected, and the rectangle must fit the render target. The sums are 64-bit,
    // so X 0xFFFFFFF0 with width 0x20 cannot wrap to 0x10 and pass.
    if (viewport.Width == 0 || viewport.Height == 0 ||
        (target && (uint64_t(viewport.X) + viewport.Width > uint64_t(target->Width()) ||
                    uint64_t(viewport.Y) + viewport.Height > uint64_t(target->Height())))) {
        return D3DERR_INVALIDCALL;
    }
    viewport_ = viewport;
    d.dirty |= kDirtyViewport;
    // The viewport is also a uniform, so programs must re-upload it.
    ++d.uniformVersion;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float plane[4])
{
    // Only plane 0 is supported.
    if (index != 0 || !plane) {
        return D3DERR_INVALIDCALL;
    }
    Impl& d = *impl_;
    std::copy(plane, plane + 4, d.state.clipPlane.begin());
    ++d.uniformVersion;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    if (fvf == fvf_) {
        return D3D_OK;
    }
    Impl& d = *impl_;
    fvf_ = fvf;
    d.layout = gl::DecodeFvf(fvf);
    // The layout feeds the attribute setup and the program key (pretransformed, diffuse, specular,
    // coordinate sets).
    d.dirty |= kDirtyVertexInput | kDirtyProgram;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    Impl& d = *impl_;
    // Null unbinds the stream. A buffer from another device is rejected.
    if (buffer && buffer->device_ != this) {
        return D3DERR_INVALIDCALL;
    }
    if (d.stream != buffer || d.streamOffset != offset || d.streamStride != stride) {
        d.stream = buffer;
        d.streamOffset = offset;
        d.streamStride = stride;
        d.dirty |= kDirtyVertexInput;
    }
    return D3D_OK;
}

HRESULT Device::SetIndices(IndexBuffer* buffer)
{
    if (buffer && buffer->device_ != this) {
        return D3DERR_INVALIDCALL;
    }
    // No dirty bit is needed: each indexed draw compares the element buffer against the bound
    // vertex array.
    impl_->indices = buffer;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(Surface* target)
{
    Impl& d = *impl_;
    // Rejects null, depth surfaces, surfaces of another device, and texture levels without an
    // owning texture.
    if (!target || target->IsDepthStencil() || target->device_ != this ||
        (target->kind_ == Surface::Kind::TextureLevel && !target->owner_)) {
        return D3DERR_INVALIDCALL;
    }
    // AddRef before Release, so setting the current target again keeps it alive.
    target->AddRef();
    if (d.renderTarget) {
        d.renderTarget->Release();
    }
    d.renderTarget = target;
    // Setting a target resets the viewport to its full size.
    viewport_ = D3DVIEWPORT9{0, 0, DWORD(target->Width()), DWORD(target->Height()), 0.0f, 1.0f};
    d.dirty |= kDirtyFramebuffer | kDirtyViewport;
    ++d.uniformVersion;
    d.KeepBackBufferPairable();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(Surface* surface)
{
    Impl& d = *impl_;
    if (surface && (!surface->IsDepthStencil() || surface->device_ != this)) {
        return D3DERR_INVALIDCALL;
    }
    if (surface) {
        surface->AddRef();
    }
    if (d.depthStencil) {
        d.depthStencil->Release();
    }
    d.depthStencil = surface;
    // Raster is dirtied too, because the depth-bias step count depends on the depth format.
    d.dirty |= kDirtyFramebuffer | kDirtyDepthStencil | kDirtyRaster;
    d.KeepBackBufferPairable();
    return D3D_OK;
}

Surface* Device::GetRenderTarget()
{
    Surface* target = impl_->renderTarget;
    if (target) {
        // The caller receives a new reference and must release it.
        target->AddRef();
    }
    return target;
}

Surface* Device::GetDepthStencilSurface()
{
    Surface* surface = impl_->depthStencil;
    if (surface) {
        surface->AddRef();
    }
    return surface;
}

Surface* Device::GetBackBuffer()
{
    Surface* surface = impl_->backBuffer;
    if (surface) {
        surface->AddRef();
    }
    return surface;
}

void Device::UseProgram(uint32_t program)
{
    Impl& d = *impl_;
    if (program == userProgram_) {
        return;
    }
    userProgram_ = program;
    d.dirty |= kDirtyProgram;
    // All locations reset to -1. For program 0 they stay -1 and the fixed-function path takes
    // over.
    d.userWorldViewProj = d.userViewport = d.userClipPlane = -1;
    d.userTextureFactor = d.userAlphaRef = d.userAlphaFunc = -1;
    // Zero differs from the device's version once ResetStates has raised it, so the new program
    // uploads at its next draw.
    d.userUniformVersion = 0;
    if (program != 0) {
        d.MakeCurrent();
        d.userWorldViewProj = glGetUniformLocation(program, "uWorldViewProj");
        d.userViewport = glGetUniformLocation(program, "uViewport");
        d.userClipPlane = glGetUniformLocation(program, "uClipPlane");
        d.userTextureFactor = glGetUniformLocation(program, "uTextureFactor");
        d.userAlphaRef = glGetUniformLocation(program, "uAlphaRef");
        d.userAlphaFunc = glGetUniformLocation(program, "uAlphaFunc");
    }
}

void Device::SetEmptyStagesReadWhite(bool white)
{
    Impl& d = *impl_;
    if (d.emptyStagesWhite != white) {
        d.emptyStagesWhite = white;
        // All eight stage bits are marked for rebinding, since empty stages now bind a different
        // texture.
        d.dirtyTextureStages = 0xFF;
    }
}

// Programs not made by CreateProgram give -1. Lookups are cached per name, including misses, so a
// missing uniform is queried only once.
GLint Device::Impl::UserUniform(GLuint program, const std::string& name)
{
    auto found = userPrograms.find(program);
    if (found == userPrograms.end()) {
        return -1;
    }
    MakeCurrent();
    auto [slot, inserted] = found->second.try_emplace(name, -1);
    if (inserted) {
        slot->second = glGetUniformLocation(program, name.c_str());
    }
    if (slot->second >= 0) {
        // GL 3.3 sets uniforms of the current program; the next draw picks its own again.
        gl.UseProgram(program);
        // The program now bound may not be the one the next draw needs, so program selection runs
        // again.
        dirty |= kDirtyProgram;
    }
    return slot->second;
}

uint32_t Device::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error)
{
    Impl& d = *impl_;
    d.MakeCurrent();
    GLuint program = gl::BuildProgram(vertexSource, fragmentSource, error);
    if (!program) {
        return 0;
    }
    // Registers the program with an empty uniform cache, which UserUniform requires.
    d.userPrograms[program];
    for (int unit = 0; unit < int(kMaxTextureStages); ++unit) {
        // Each sampler uTextureN is tied to unit N: uTexture2 reads stage 2.
        GLint location = d.UserUniform(program, "uTexture" + std::to_string(unit));
        if (location >= 0) {
            glUniform1i(location, unit);
        }
    }
    return program;
}

void Device::DeleteProgram(uint32_t program)
{
    Impl& d = *impl_;
    if (!d.userPrograms.count(program)) {
        return;
    }
    // Deleting the program in use falls back to fixed function first.
    if (userProgram_ == program) {
        UseProgram(0);
    }
    d.MakeCurrent();
    // The mirror forgets the name, so a later program given the same name is not skipped as
    // already bound.
    d.gl.ForgetProgram(program);
    glDeleteProgram(program);
    d.userPrograms.erase(program);
}

namespace {

// One uniform upload for any element type: the GL setters for 1 to 4 components.
template <typename T, typename Setter>
bool SetUniformVectors(GLint location, const T* values, int components, int count, const Setter (&setters)[4])
{
    // Invalid input sends nothing and returns false.
    if (!values || components < 1 || components > 4 || count < 1 || location < 0) {
        return false;
    }
    // The setter is chosen by component count: 3 picks the three-component setter.
    setters[components - 1](location, count, values);
    return true;
}

}  // namespace

bool Device::SetProgramFloats(uint32_t program, const std::string& name, const float* values, int components, int count)
{
    using Setter = void (*)(GLint, GLsizei, const GLfloat*);
    // Read at each call: the GL loader replaces its entry points once they are resolved.
    const Setter setters[4] = {glUniform1fv, glUniform2fv, glUniform3fv, glUniform4fv};
    // Null values skip the lookup, so the program is not made current for nothing.
    GLint location = values ? impl_->UserUniform(program, name) : -1;
    return SetUniformVectors(location, values, components, count, setters);
}

bool Device::SetProgramInts(uint32_t program, const std::string& name, const int* values, int components, int count)
{
    using Setter = void (*)(GLint, GLsizei, const GLint*);
    // Read at each call: the GL loader replaces its entry points once they are resolved.
    const Setter setters[4] = {glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv};
    GLint location = values ? impl_->UserUniform(program, name) : -1;
    return SetUniformVectors(location, values, components, count, setters);
}

bool Device::SetProgramMatrices(uint32_t program, const std::string& name, const float* rowMajor, int count)
{
    if (!rowMajor || count < 1) {
        return false;
    }
    GLint location = impl_->UserUniform(program, name);
    if (location < 0) {
        return false;
    }
    // Transposed on upload; count is the number of 16-float matrices read from rowMajor.
    glUniformMatrix4fv(location, count, GL_TRUE, rowMajor);
    return true;
}

void Device::KeepCompressedTexturesDecoded(bool decoded) { impl_->keepCompressedDecoded = decoded; }

bool Device::CompressedTexturesKeptDecoded() const { return impl_->keepCompressedDecoded; }

bool Device::SupportsTextureFormat(D3DFORMAT format) const
{
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(format);
    // Unknown formats are unsupported, and compressed ones need the S3TC extension.
    return info && (!gl::IsCompressed(*info) || impl_->s3tc);
}

// ---- drawing ------------------------------------------------------------------------------

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    Impl& d = *impl_;
    uint32_t count = gl::PrimitiveVertexCount(type, primitiveCount);
    // Count is 0 for zero primitives, which is an accepted no-op, or for an unknown type, which is
    // rejected.
    if (count == 0) {
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (!d.stream || !d.stream->name_ || !d.layout.valid || d.streamStride == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Example: offset 0, stride 32, start vertex 10, one triangle (3 vertices), layout size 32:
    // end = 12 × 32 + 32 = 416 bytes.
    uint64_t end =
        uint64_t(d.streamOffset) + uint64_t(startVertex + count - 1) * d.streamStride + uint64_t(d.layout.size);
    if (end > d.stream->Size()) {
        return D3DERR_INVALIDCALL;
    }
    if (!d.PrepareDraw(*this)) {
        return E_FAIL;
    }
    // PrepareDraw leaves the vertex input bit set, so it is handled here with the current stream.
    if (d.dirty & kDirtyVertexInput) {
        d.ApplyVertexInput(fvf_, d.stream->name_, d.streamOffset, d.streamStride);
        d.dirty &= ~uint32_t(kDirtyVertexInput);
    }
    glDrawArrays(gl::PrimitiveMode(type), GLint(startVertex), GLsizei(count));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t startIndex, uint32_t primitiveCount)
{
    Impl& d = *impl_;
    uint32_t count = gl::PrimitiveVertexCount(type, primitiveCount);
    if (count == 0) {
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (!d.stream || !d.stream->name_ || !d.indices || !d.indices->name_ || !d.layout.valid || d.streamStride == 0) {
        return D3DERR_INVALIDCALL;
    }
    // The indices read, from startIndex for count entries, must lie inside the index buffer.
    if (uint64_t(startIndex) + count > d.indices->Count()) {
        return D3DERR_INVALIDCALL;
    }
    // Example: baseVertex -5, minIndex 10, vertexCount 4 give a first vertex of 5 and a last
    // vertex of 8.
    int64_t lastVertex = int64_t(baseVertex) + int64_t(minIndex) + int64_t(vertexCount) - 1;
    // With a vertexCount of 0 the vertex range is not checked.
    if (vertexCount > 0 && (int64_t(baseVertex) + int64_t(minIndex) < 0 ||
                            uint64_t(d.streamOffset) + uint64_t(lastVertex) * d.streamStride + uint64_t(d.layout.size) >
                                d.stream->Size())) {
        return D3DERR_INVALIDCALL;
    }
    if (!d.PrepareDraw(*this)) {
        return E_FAIL;
    }
    if (d.dirty & kDirtyVertexInput) {
        d.ApplyVertexInput(fvf_, d.stream->name_, d.streamOffset, d.streamStride);
        d.dirty &= ~uint32_t(kDirtyVertexInput);
    }
    // The element buffer binding is tracked per vertex array and rebound only when it differs.
    if (d.vertexArray->elementBuffer != d.indices->name_) {
        // The element buffer is part of the vertex array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices->name_);
        d.vertexArray->elementBuffer = d.indices->name_;
    }
    // Indices are 16-bit, so the byte offset is startIndex × 2.
    glDrawElementsBaseVertex(gl::PrimitiveMode(type), GLsizei(count), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * 2u), baseVertex);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    Impl& d = *impl_;
    uint32_t count = gl::PrimitiveVertexCount(type, primitiveCount);
    if (count == 0) {
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (!vertices || stride == 0 || !d.layout.valid) {
        return D3DERR_INVALIDCALL;
    }
    if (!d.PrepareDraw(*this)) {
        return E_FAIL;
    }
    size_t bytes = size_t(count) * stride;
    if (!d.streamBuffer) {
        glGenBuffers(1, &d.streamBuffer);
    }
    d.gl.BindArrayBuffer(d.streamBuffer);
    // Each draw writes past the previous ones, at a multiple of its stride so that one vertex
    // array per format and stride serves every draw; a full buffer is orphaned and reused.
    size_t start = (d.streamBufferUsed + stride - 1) / stride * stride;
    if (bytes > d.streamBufferSize) {
        // Grows to at least 1 MiB and at least double the old size: a 2 MiB draw into a 1 MiB
        // buffer gets 2 MiB.
        d.streamBufferSize = std::max({bytes, d.streamBufferSize * 2, size_t(1) << 20});
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.streamBufferSize), nullptr, GL_STREAM_DRAW);
        start = 0;
    } else if (start + bytes > d.streamBufferSize) {
        // Wrapping around orphans the storage, so earlier draws keep reading the old data.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.streamBufferSize), nullptr, GL_STREAM_DRAW);
        start = 0;
    }
    void* target = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(start), GLsizeiptr(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!target) {
        // On a failed map nothing is drawn, and the stream and its vertex input state stay as they
        // were.
        return E_FAIL;
    }
    std::memcpy(target, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    d.streamBufferUsed = start + bytes;
    // Offset 0 keeps one vertex array per format and stride; the first vertex is chosen through
    // start / stride.
    d.ApplyVertexInput(fvf_, d.streamBuffer, 0, stride);
    glDrawArrays(gl::PrimitiveMode(type), GLint(start / stride), GLsizei(count));
    // As in Direct3D, stream 0 is unset afterwards.
    d.stream = nullptr;
    d.streamOffset = 0;
    d.streamStride = 0;
    // The vertex array now points at the stream buffer, so the next draw from a stream must set it
    // up again.
    d.dirty |= kDirtyVertexInput;
    return D3D_OK;
}

}  // namespace gpu
