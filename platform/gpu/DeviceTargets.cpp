// Render targets: the back buffer and its presentation, framebuffers for surface pairs,
// clears, copies between surfaces and reading pixels back.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <epoxy/egl.h>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceImpl.h"

namespace gpu {

namespace {

// A window-area rectangle in pixels whose y counts down from the top edge. DrawPresentPass turns
// it into GL's bottom-up rows, and WindowToBackBuffer maps points through it.
struct Rect {
    int x = 0;
    int y = 0;  // from the top
    int width = 0;
    int height = 0;
};

// The largest rectangle of the image's shape centred in the window.
Rect Letterbox(int imageWidth, int imageHeight, int windowWidth, int windowHeight)
{
    // Sizes of zero or less give the whole window, with negative sizes taken as 0. A window of
    // zero area then yields an empty rectangle, and WindowToBackBuffer passes such points through
    // unchanged.
    if (imageWidth <= 0 || imageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    }
    // Aspect ratios are compared by cross-multiplying in 64 bits, so no division is made and large
    // sizes do not overflow. A window as wide as the image or wider, relative to its height, gets
    // full height with bars at the sides. For example, a 640x480 image in a 1920x1080 window gives
    // 1920*480 = 921600 >= 1080*640 = 691200.
    if (int64_t(windowWidth) * imageHeight >= int64_t(windowHeight) * imageWidth) {
        // Adding half the divisor rounds to the nearest pixel: (640*1080 + 240) / 480 = 1440, so x
        // = (1920 - 1440) / 2 = 240.
        int width = int((int64_t(imageWidth) * windowHeight + imageHeight / 2) / imageHeight);
        return {(windowWidth - width) / 2, 0, width, windowHeight};
    }
    // A narrower window gets full width with bars above and below. For a 640x480 image in an
    // 800x800 window, height = (480*800 + 320) / 640 = 600 and y = (800 - 600) / 2 = 100.
    int height = int((int64_t(imageHeight) * windowWidth + imageWidth / 2) / imageWidth);
    return {0, (windowHeight - height) / 2, windowWidth, height};
}

// A full-screen quad is drawn with no vertex data. gl_VertexID 0 to 3 gives the corners (0,0),
// (1,0), (0,1) and (1,1) in triangle-strip order, and each corner doubles as its texture
// coordinate.
const char* const kPresentVertexSource = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    // The window's framebuffer keeps GL's bottom-up rows and the upper-left clip origin puts
    // clip y = -1 on its last row, the top of the screen: the image's first row goes there.
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    vUv = corner;
}
)";

// Each channel is clamped and rounded to a level from 0 to 255, which indexes a column of the
// 256x1 ramp texture, and only that channel's component is kept. For example, red 0.5 gives
// 0.5*255 + 0.5 = 128, so the output red is the red of ramp column 128. Alpha is always 1.
const char* const kPresentFragmentSource = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform sampler2D uRamp;
out vec4 fragColor;
void main() {
    ivec3 level = ivec3(clamp(texture(uImage, vUv).rgb, 0.0, 1.0) * 255.0 + 0.5);
    fragColor = vec4(texelFetch(uRamp, ivec2(level.r, 0), 0).r, texelFetch(uRamp, ivec2(level.g, 0), 0).g,
                     texelFetch(uRamp, ivec2(level.b, 0), 0).b, 1.0);
}
)";

// Each channel is clamped to [0,1], scaled to a byte and rounded, then packed as 0xAARRGGBB. For
// example, (r=1, g=0.5, b=0, a=1) gives g = lround(127.5) = 128 and the word 0xFFFF8000.
uint32_t PackArgb(float r, float g, float b, float a)
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

// ---- back buffer --------------------------------------------------------------------------

void Device::Impl::DestroyBackBufferObjects()
{
    // Only the GL objects are released here; the backBuffer and autoDepth Surface objects stay.
    // Every name is zeroed after deletion, so a second call does nothing. ForgetSurface drops the
    // cached framebuffers that pair either surface.
    if (backBuffer) {
        ForgetSurface(backBuffer);
    }
    if (autoDepth) {
        ForgetSurface(autoDepth);
    }
    if (backTexture) {
        gl.ForgetTexture(backTexture);
        glDeleteTextures(1, &backTexture);
        backTexture = 0;
    }
    if (backMultisample) {
        glDeleteRenderbuffers(1, &backMultisample);
        backMultisample = 0;
    }
    if (resolveFramebuffer) {
        gl.ForgetFramebuffer(resolveFramebuffer);
        glDeleteFramebuffers(1, &resolveFramebuffer);
        resolveFramebuffer = 0;
    }
    backSamples = 0;
}

// All arguments are checked before any GL call, so a rejected call leaves the old back buffer as
// it was. After that point the old storage is destroyed and rebuilt. The existing Surface objects
// are reused so pointers to them stay valid. Both surfaces are cleared, and the back buffer moves
// onto the window when BackBufferFitsWindow allows it.
HRESULT Device::Impl::CreateBackBuffer(Device& device, const PresentParameters& parameters)
{
    int width = parameters.backBufferWidth;
    int height = parameters.backBufferHeight;
    int limit = device.caps_.maxRenderTargetSize;
    if (width < 1 || height < 1 || width > limit || height > limit) {
        return D3DERR_INVALIDCALL;
    }
    GLenum colourFormat;
    D3DFORMAT surfaceFormat;
    switch (parameters.backBufferFormat) {
    // Both 32-bit formats and an unknown format share one RGB8 texture and report themselves as
    // X8R8G8B8.
    case D3DFMT_UNKNOWN:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
        // No alpha channel: destination alpha reads 1, as on Direct3D's X8R8G8B8 back buffer.
        colourFormat = GL_RGB8;
        surfaceFormat = D3DFMT_X8R8G8B8;
        break;
    case D3DFMT_R5G6B5:
        colourFormat = GL_RGB565;
        surfaceFormat = D3DFMT_R5G6B5;
        break;
    default: return D3DERR_INVALIDCALL;
    }
    bool hasDepth = parameters.depthStencilFormat != D3DFMT_UNKNOWN;
    gl::DepthFormatInfo depth{};
    if (hasDepth && !gl::FindDepthFormat(parameters.depthStencilFormat, depth)) {
        return D3DERR_INVALIDCALL;
    }
    // Multisampling is used only when at least 2 samples are asked for and supported, and it is
    // capped at maxSamples. For example, 8 requested with maxSamples 4 gives 4, and 1 requested
    // gives 0.
    int samples =
        parameters.multiSampleType >= 2 && maxSamples >= 2 ? std::min(parameters.multiSampleType, maxSamples) : 0;

    MakeCurrent();
    // Earlier errors are drained so the glGetError check after allocation reports only failures of
    // this creation.
    gl::DrainErrors();
    DestroyBackBufferObjects();
    // The flag is cleared before any framebuffer is built, so FramebufferFor makes a real
    // framebuffer for the back buffer instead of returning the window's 0.
    backOnWindow = false;
    glGenTextures(1, &backTexture);
    BindForEdit(GL_TEXTURE_2D, backTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(colourFormat), width, height, 0, GL_RGB,
                 colourFormat == GL_RGB565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, nullptr);
    if (samples > 0) {
        glGenRenderbuffers(1, &backMultisample);
        glBindRenderbuffer(GL_RENDERBUFFER, backMultisample);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat, width, height);
        GLint actual = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
        // The sample count the driver granted can differ from the one requested. The depth
        // renderbuffer uses that count so both attachments match and the framebuffer can be
        // complete.
        backSamples = actual;
        glGenFramebuffers(1, &resolveFramebuffer);
        gl.BindDrawFramebuffer(resolveFramebuffer);
        // resolveFramebuffer holds the single-sample texture. ResolveBackBuffer blits into it, and
        // the present pass samples it.
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backTexture, 0);
    }
    GLuint depthBuffer = 0;
    if (hasDepth) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        if (backSamples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, backSamples, depth.internalFormat, width, height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, depth.internalFormat, width, height);
        }
    }
    // A failure in any allocation above undoes all of them, including the depth renderbuffer that
    // no surface owns yet. The result is reported as out of video memory.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &depthBuffer);
        DestroyBackBufferObjects();
        return D3DERR_OUTOFVIDEOMEMORY;
    }

    // The existing Surface object is updated in place rather than replaced, so callers holding it
    // see the new size and format.
    if (!backBuffer) {
        backBuffer = new Surface(&device, Surface::Kind::BackBuffer, width, height, surfaceFormat);
    } else {
        backBuffer->width_ = width;
        backBuffer->height_ = height;
        backBuffer->format_ = surfaceFormat;
    }
    if (hasDepth) {
        if (!autoDepth) {
            autoDepth = new Surface(&device, Surface::Kind::DepthStencil, width, height, parameters.depthStencilFormat);
        } else {
            // The previous depth storage is deleted before the new renderbuffer takes its place.
            if (autoDepth->renderbuffer_) {
                glDeleteRenderbuffers(1, &autoDepth->renderbuffer_);
            }
            autoDepth->width_ = width;
            autoDepth->height_ = height;
            autoDepth->format_ = parameters.depthStencilFormat;
        }
        autoDepth->renderbuffer_ = depthBuffer;
        // The stencil is known to be 0 everywhere after the clear below, and any waiting depth
        // clear is discarded because that clear overwrites the whole buffer.
        autoDepth->stencilUniform_ = true;  // cleared below
        autoDepth->stencilValue_ = 0;
        autoDepth->pendingClear_ = PendingDepthClear{};
    } else if (autoDepth) {
        // The member is nulled before Release, so the pointer to a surface that may be freed is
        // not kept.
        Surface* old = autoDepth;
        autoDepth = nullptr;
        old->Release();
    }
    // New surfaces start black with the far depth rather than whatever the memory held.
    gl.BindDrawFramebuffer(FramebufferFor(backBuffer, autoDepth));
    gl.Enable(gl::Cap::ScissorTest, false);
    gl.ColorMask(0xF);
    gl.DepthMask(true);
    gl.StencilWriteMask(0xFF);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | (autoDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    backResolved = false;
    windowPendingClear = PendingDepthClear{};
    // When the back buffer now lives on the window, the window is also cleared with the same
    // black, far-depth and zero-stencil values, because drawing will go there from now on.
    backOnWindow = BackBufferFitsWindow(device.gamma_);
    if (backOnWindow) {
        gl.BindDrawFramebuffer(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    TouchedGl();
    return D3D_OK;
}

// ---- the back buffer on the window ---------------------------------------------------------

namespace {

// An identity ramp makes the present pass a plain copy, so the back buffer may be the window
// itself. For example, entry 0x1234 at index 0x12 passes, and 0x1334 at that index fails.
bool IsIdentity(const GammaRamp& ramp)
{
    // The present pass uses the high byte of each entry.
    for (size_t i = 0; i < 256; ++i) {
        if (ramp.red[i] >> 8 != i || ramp.green[i] >> 8 != i || ramp.blue[i] >> 8 != i) {
            return false;
        }
    }
    return true;
}

// Copies between the window's bottom-up rows and a texture's top-down ones flip the rows.
void CopyFlippingRows(int width, int height, GLbitfield buffers)
{
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, buffers, GL_NEAREST);
}

}  // namespace

// SDL's drawable size is used when there is no current EGL context or either query fails.
void Device::Impl::WindowFramebufferSize(int& width, int& height) const
{
    // An EGL surface says its own size: SDL's off-screen windows keep the surface they were
    // made with when they are resized, though SDL reports the new size.
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint w = 0, h = 0;
        if (surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
            eglQuerySurface(display, surface, EGL_HEIGHT, &h)) {
            width = w;
            height = h;
            return;
        }
    }
    SDL_GL_GetDrawableSize(window, &width, &height);
}

// The window's default framebuffer stands in for the back buffer only when it can hold the same
// content. That needs the window to have a depth-stencil buffer, a single-sample X8R8G8B8 back
// buffer, a D24S8 or D24X8 auto depth surface, the same size as the window and an identity ramp.
bool Device::Impl::BackBufferFitsWindow(const GammaRamp& ramp) const
{
    if (!windowHasDepthStencil || !backBuffer || backMultisample || backBuffer->format_ != D3DFMT_X8R8G8B8 ||
        !autoDepth || (autoDepth->format_ != D3DFMT_D24S8 && autoDepth->format_ != D3DFMT_D24X8)) {
        return false;
    }
    // The window framebuffer has its own depth buffer, so it cannot be paired with a different
    // bound depth surface.
    if (renderTarget == backBuffer && depthStencil && depthStencil != autoDepth) {
        return false;
    }
    int windowWidth = 0, windowHeight = 0;
    WindowFramebufferSize(windowWidth, windowHeight);
    return windowWidth == backBuffer->width_ && windowHeight == backBuffer->height_ && IsIdentity(ramp);
}

// A move happens only when the fit changes, so calling this repeatedly with the same window and
// ramp does no copying.
void Device::Impl::PlaceBackBuffer(const GammaRamp& ramp)
{
    bool fits = BackBufferFitsWindow(ramp);
    if (fits && !backOnWindow) {
        MoveBackBufferToWindow(ramp);
    } else if (!fits && backOnWindow) {
        MoveBackBufferOffWindow();
    }
}

// This is the pairing rule of BackBufferFitsWindow applied on its own. A back buffer bound with a
// foreign depth surface is taken off the window, and no size or ramp check is made.
void Device::Impl::KeepBackBufferPairable()
{
    if (backOnWindow && renderTarget == backBuffer && depthStencil && depthStencil != autoDepth) {
        MoveBackBufferOffWindow();
    }
}

// The flag is cleared first so FramebufferFor returns the back texture's framebuffer rather than
// 0.
void Device::Impl::MoveBackBufferOffWindow()
{
    MakeCurrent();
    backOnWindow = false;
    GLuint texture = FramebufferFor(backBuffer, autoDepth);
    gl.BindReadFramebuffer(0);
    // The window's picture since the last swap is in its back buffer, so the copy reads from
    // GL_BACK.
    glReadBuffer(GL_BACK);
    gl.BindDrawFramebuffer(texture);
    gl.Enable(gl::Cap::ScissorTest, false);
    gl.ColorMask(0xF);
    gl.DepthMask(true);
    gl.StencilWriteMask(0xFF);
    CopyFlippingRows(backBuffer->width_, backBuffer->height_, GL_COLOR_BUFFER_BIT);
    if (autoDepth) {
        CopyFlippingRows(backBuffer->width_, backBuffer->height_, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl::DrainErrors();  // formats that cannot be copied leave the depth as it was
        // A depth clear still waiting on the window now belongs to the auto depth surface that
        // received the window's depth.
        autoDepth->pendingClear_ = windowPendingClear;
    }
    windowPendingClear = PendingDepthClear{};
    TouchedGl();
}

// ResolveBackBuffer returns at once here, because a fitting back buffer is never multisampled.
// With an identity ramp and equal sizes, the present pass copies the colours unchanged.
// backOnWindow is set only at the end, so FramebufferFor returns the texture-side framebuffer for
// the depth copy.
void Device::Impl::MoveBackBufferToWindow(const GammaRamp& ramp)
{
    MakeCurrent();
    ResolveBackBuffer();
    DrawPresentPass(ramp);
    if (autoDepth) {
        gl.BindReadFramebuffer(FramebufferFor(backBuffer, autoDepth));
        gl.BindDrawFramebuffer(0);
        gl.DepthMask(true);
        gl.StencilWriteMask(0xFF);
        CopyFlippingRows(backBuffer->width_, backBuffer->height_, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl::DrainErrors();
        windowPendingClear = autoDepth->pendingClear_;
    }
    backOnWindow = true;
    TouchedGl();
}

// ---- depth clears that wait ----------------------------------------------------------------

PendingDepthClear& Device::Impl::BoundPendingClear()
{
    // On the window the waiting clear is kept in windowPendingClear. Otherwise it is kept on the
    // bound depth surface, so callers make sure depthStencil is set first.
    return DrawingToWindow() ? windowPendingClear : depthStencil->pendingClear_;
}

bool Device::Impl::DrawUsesDepthOrStencil() const
{
    if (!depthStencil) {
        return false;
    }
    const auto& rs = state.render;
    gl::DepthFormatInfo info{};
    // Any Z mode other than D3DZB_FALSE counts as a use. Stencil counts only when it is enabled
    // and the bound format actually has stencil bits.
    return rs[D3DRS_ZENABLE] != D3DZB_FALSE ||
           (rs[D3DRS_STENCILENABLE] && gl::FindDepthFormat(depthStencil->Format(), info) && info.hasStencil);
}

// A deferred clear always covers the whole buffer, so the scissor is turned off. The binding,
// scissor and write masks are changed here, so they are all marked dirty to be applied again.
void Device::Impl::FlushPendingClear()
{
    if (!depthStencil) {
        return;
    }
    PendingDepthClear& pending = BoundPendingClear();
    if (!pending.Any()) {
        return;
    }
    // The whole buffer, whatever colour target it is paired with now.
    gl.BindDrawFramebuffer(DrawingToWindow() ? 0 : FramebufferFor(nullptr, depthStencil));
    gl.Enable(gl::Cap::ScissorTest, false);
    GLbitfield mask = 0;
    if (pending.depth) {
        gl.DepthMask(true);
        glClearDepth(double(pending.z));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (pending.stencil) {
        gl.StencilWriteMask(0xFF);
        glClearStencil(GLint(pending.s));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    pending = PendingDepthClear{};
    dirty |= kDirtyFramebuffer | kDirtyRaster | kDirtyDepthStencil;
}

// Framebuffers are cached per (colour, depth) pair and built on the first request. The back buffer
// on the window always maps to 0 whatever the depth is. A new framebuffer is left bound for
// drawing. An incomplete one is logged but still cached and returned.
GLuint Device::Impl::FramebufferFor(const Surface* colour, const Surface* depth)
{
    if (colour == backBuffer && backOnWindow) {
        return 0;
    }
    FramebufferKey key{colour, depth};
    auto found = framebuffers.find(key);
    if (found != framebuffers.end()) {
        return found->second;
    }
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    gl.BindDrawFramebuffer(fbo);
    if (colour && colour->kind_ == Surface::Kind::BackBuffer) {
        // A multisampled back buffer draws into its renderbuffer. The texture receives the result
        // only when ResolveBackBuffer runs.
        if (backMultisample) {
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backMultisample);
        } else {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backTexture, 0);
        }
    } else if (colour && colour->owner_) {
        const Texture* texture = colour->owner_;
        GLenum target = texture->desc_.type == TextureType::Cube
                            ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + colour->face_)
                            : GL_TEXTURE_2D;
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture->name_, colour->level_);
    } else {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    gl::DepthFormatInfo info{};
    // The attachment point, depth or depth-stencil, comes from the format. A surface with no
    // renderbuffer or an unknown format gets no depth attachment.
    if (depth && depth->renderbuffer_ && gl::FindDepthFormat(depth->format_, info)) {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, info.attachment, GL_RENDERBUFFER, depth->renderbuffer_);
    }
    GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "gpu: framebuffer for a %dx%d target and a %dx%d depth surface is incomplete (0x%x)\n",
                     colour ? colour->width_ : 0, colour ? colour->height_ : 0, depth ? depth->width_ : 0,
                     depth ? depth->height_ : 0, unsigned(status));
    }
    framebuffers.emplace(key, fbo);
    return fbo;
}

void Device::Impl::ForgetSurface(const Surface* surface)
{
    // Erase returns the next iterator, so deleting entries during the walk skips none. Each
    // deletion marks the binding dirty so a deleted name is not left in use.
    for (auto it = framebuffers.begin(); it != framebuffers.end();) {
        if (it->first.colour == surface || it->first.depth == surface) {
            gl.ForgetFramebuffer(it->second);
            glDeleteFramebuffers(1, &it->second);
            it = framebuffers.erase(it);
            dirty |= kDirtyFramebuffer;
        } else {
            ++it;
        }
    }
}

// There is nothing to resolve for a single-sample back buffer, for one already resolved since the
// last clear, or for one living on the window.
void Device::Impl::ResolveBackBuffer()
{
    if (!backMultisample || backResolved || backOnWindow) {
        return;
    }
    GLuint source = FramebufferFor(backBuffer, nullptr);
    gl.BindReadFramebuffer(source);
    gl.BindDrawFramebuffer(resolveFramebuffer);
    gl.Enable(gl::Cap::ScissorTest, false);
    gl.ColorMask(0xF);
    int w = backBuffer->width_;
    int h = backBuffer->height_;
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    backResolved = true;
    TouchedGl();
}

// A multisampled back buffer cannot be read directly, so reads go through its resolved texture.
GLuint Device::Impl::ReadableFramebuffer(const Surface* colour)
{
    if (colour == backBuffer && backMultisample) {
        ResolveBackBuffer();
        return resolveFramebuffer;
    }
    return FramebufferFor(colour, nullptr);
}

void Device::Impl::DrawPresentPass(const GammaRamp& ramp)
{
    // The program, sampler, ramp texture and empty vertex array are made on the first call. If the
    // build fails the call draws nothing, and the build is tried again next time because
    // presentProgram stays 0.
    if (!presentProgram) {
        std::string error;
        presentProgram = gl::BuildProgram(kPresentVertexSource, kPresentFragmentSource, &error);
        if (!presentProgram) {
            std::fprintf(stderr, "gpu: present program failed: %s\n", error.c_str());
            return;
        }
        gl.UseProgram(presentProgram);
        // Uniforms stay with the program, so the two texture units are set only once.
        glUniform1i(glGetUniformLocation(presentProgram, "uImage"), 0);
        glUniform1i(glGetUniformLocation(presentProgram, "uRamp"), gl::kPresentLutUnit);
        glGenSamplers(1, &presentSampler);
        // Linear filtering smooths the back buffer when the letterbox area is scaled.
        glSamplerParameteri(presentSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(presentSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(presentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(presentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &rampTexture);
        BindForEdit(GL_TEXTURE_2D, rampTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenVertexArrays(1, &emptyVertexArray);
        // The first call always uploads the ramp.
        rampStale = true;
    }
    if (rampStale) {
        // Display hardware takes the high byte of each 16-bit ramp entry.
        uint8_t table[256 * 3];
        // The table is laid out as 256 RGB texels, so column i holds the red, green and blue
        // outputs for level i.
        for (size_t i = 0; i < 256; ++i) {
            table[i * 3 + 0] = uint8_t(ramp.red[i] >> 8);
            table[i * 3 + 1] = uint8_t(ramp.green[i] >> 8);
            table[i * 3 + 2] = uint8_t(ramp.blue[i] >> 8);
        }
        BindForEdit(GL_TEXTURE_2D, rampTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, table);
        rampStale = false;
    }
    int windowWidth = 0, windowHeight = 0;
    WindowFramebufferSize(windowWidth, windowHeight);
    gl.BindDrawFramebuffer(0);
    SetClipOrigin(false);
    gl.Enable(gl::Cap::ScissorTest, false);
    gl.ColorMask(0xF);
    Rect area = Letterbox(backBuffer->width_, backBuffer->height_, windowWidth, windowHeight);
    // The bars are cleared only when the picture does not fill the window.
    if (area.width != windowWidth || area.height != windowHeight) {
        // Bars beside or above the picture.
        gl.Viewport(0, 0, windowWidth, windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The window's rows count from the bottom.
    gl.Viewport(area.x, windowHeight - area.y - area.height, area.width, area.height);
    gl.Enable(gl::Cap::Blend, false);
    gl.Enable(gl::Cap::DepthTest, false);
    gl.Enable(gl::Cap::StencilTest, false);
    gl.Enable(gl::Cap::CullFace, false);
    gl.Enable(gl::Cap::ClipDistance0, false);
    gl.PolygonMode(GL_FILL);
    gl.UseProgram(presentProgram);
    gl.BindTexture(0, GL_TEXTURE_2D, backTexture);
    gl.BindSampler(0, presentSampler);
    gl.BindTexture(gl::kPresentLutUnit, GL_TEXTURE_2D, rampTexture);
    // Sampler 0 leaves the ramp texture's own nearest filtering in effect.
    gl.BindSampler(gl::kPresentLutUnit, 0);
    // An empty vertex array is bound because a core-profile draw needs one even though the shader
    // uses no attributes.
    gl.BindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    TouchedGl();
}

// A size of zero or less returns false and leaves the image untouched. Otherwise the framebuffer's
// bottom-left width x height area is read as 32-bit pixels.
bool Device::Impl::ReadFramebuffer(GLuint fbo, int width, int height, bool bottomUp, Image& image)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // This waits for drawing to finish before the read.
    WaitForDrawing();
    gl.BindReadFramebuffer(fbo);
    if (fbo == 0) {
        glReadBuffer(GL_BACK);
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), 0);
    // Bytes B, G, R, A make 0xAARRGGBB words on a little-endian machine.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels.data());
    if (bottomUp) {
        // Rows are swapped in pairs from both ends. For height 5, rows 0 and 4 swap, then rows 1
        // and 3, and row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(image.pixels.begin() + ptrdiff_t(y) * width,
                             image.pixels.begin() + ptrdiff_t(y + 1) * width,
                             image.pixels.begin() + ptrdiff_t(height - 1 - y) * width);
        }
    }
    return true;
}

// ---- Device: targets ----------------------------------------------------------------------

HRESULT Device::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // The colour part is always cleared now, within the viewport. The depth and stencil part
    // either waits, when it covers the whole surface, or runs now after any waiting clear. With no
    // depth surface, or one of unknown format, the depth and stencil flags are ignored.
    Impl& d = *impl_;
    d.MakeCurrent();
    // Direct3D clears the viewport rectangle whatever the write masks say.
    PendingDepthClear depthPart;
    gl::DepthFormatInfo info{};
    if (d.depthStencil && gl::FindDepthFormat(d.depthStencil->Format(), info)) {
        Surface& surface = *d.depthStencil;
        // A viewport at the origin as large as the surface or larger counts as covering the whole
        // surface.
        const bool whole = viewport_.X == 0 && viewport_.Y == 0 && int(viewport_.Width) >= surface.width_ &&
                           int(viewport_.Height) >= surface.height_;
        if (flags & D3DCLEAR_ZBUFFER) {
            depthPart.depth = true;
            depthPart.z = std::clamp(z, 0.0f, 1.0f);
        }
        if (info.hasStencil && (flags & D3DCLEAR_STENCIL)) {
            depthPart.stencil = true;
            depthPart.s = uint8_t(stencil);
            // The stencil stays uniform after a whole clear, or after a partial clear to the value
            // it already holds everywhere. For example, with a uniform 0, a partial clear to 0
            // keeps it uniform and a partial clear to 5 does not.
            const bool same = surface.stencilUniform_ && surface.stencilValue_ == uint8_t(stencil);
            surface.stencilUniform_ = whole || same;
            surface.stencilValue_ = uint8_t(stencil);
        } else if (info.hasStencil && depthPart.depth && surface.stencilUniform_) {
            // Depth and stencil share their words: clearing only the depth reads and writes
            // every word, clearing both to the values they hold is a plain fill.
            depthPart.stencil = true;
            depthPart.s = surface.stencilValue_;
        }
        if (depthPart.Any()) {
            if (whole) {
                // It waits for the first draw that tests depth or stencil (a frame that draws
                // nothing with them costs no clear), and a later whole clear replaces it.
                d.BoundPendingClear().Merge(depthPart);
                depthPart = PendingDepthClear{};
            } else {
                // A partial clear must land on top of any waiting whole clear, so the waiting one
                // runs first.
                d.FlushPendingClear();
            }
        }
    }
    d.ApplyFramebuffer();
    d.dirty &= ~uint32_t(kDirtyFramebuffer);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        gl::ColorToFloats(color, c);
        d.gl.ColorMask(0xF);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // Only partial clears reach this point, because a deferred part is reset to empty above.
    if (depthPart.depth) {
        d.gl.DepthMask(true);
        glClearDepth(double(depthPart.z));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (depthPart.stencil) {
        d.gl.StencilWriteMask(0xFF);
        glClearStencil(GLint(depthPart.s));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) {
        d.gl.Enable(gl::Cap::ScissorTest, true);
        // The scissor confines the clear to the viewport. Its top-based Y is passed through
        // TargetRowOf for the bound target.
        d.gl.Scissor(int(viewport_.X), d.TargetRowOf(int(viewport_.Y), int(viewport_.Height)), int(viewport_.Width),
                     int(viewport_.Height));
        glClear(mask);
        d.dirty |= kDirtyRaster | kDirtyDepthStencil;
        if (d.renderTarget == d.backBuffer) {
            // New content in the multisampled back buffer makes the resolved texture out of date.
            d.backResolved = false;
        }
    }
    return D3D_OK;
}

HRESULT Device::Present()
{
    // A device in a lost state reports DEVICELOST and neither draws nor swaps.
    if (simulatedState_ != D3D_OK) {
        return D3DERR_DEVICELOST;
    }
    Impl& d = *impl_;
    d.MakeCurrent();
    // A back buffer on the window is already the window's picture. Otherwise it is resolved and
    // drawn through the ramp into the window.
    if (!d.backOnWindow) {
        d.ResolveBackBuffer();
        d.DrawPresentPass(gamma_);
    }
    SDL_GL_SwapWindow(d.window);
    if (d.finishEachFrame) {
        glFinish();
    }
    ++swapCount_;
    // The window may have changed size.
    d.PlaceBackBuffer(gamma_);
    return D3D_OK;
}

bool Device::BackBufferOnWindow() const { return impl_->backOnWindow; }

// The stale flag makes the next present pass upload the new table. A non-identity ramp takes the
// back buffer off the window, and an identity ramp may put it back on.
void Device::SetGammaRamp(const GammaRamp& ramp)
{
    gamma_ = ramp;
    impl_->rampStale = true;
    impl_->PlaceBackBuffer(gamma_);
}

HRESULT Device::StretchRect(Surface* source, Surface* destination, bool linear)
{
    Impl& d = *impl_;
    // Both surfaces must be distinct colour surfaces of this device.
    if (!source || !destination || source == destination || source->IsDepthStencil() || destination->IsDepthStencil() ||
        source->device_ != this || destination->device_ != this) {
        return D3DERR_INVALIDCALL;
    }
    for (const Surface* surface : {source, destination}) {
        if (surface->kind_ == Surface::Kind::TextureLevel) {
            // Texture levels need a known, uncompressed format to be attached to a framebuffer.
            const gl::TextureFormatInfo* info = surface->owner_ ? gl::FindTextureFormat(surface->format_) : nullptr;
            if (!info || gl::IsCompressed(*info)) {
                return D3DERR_INVALIDCALL;
            }
        }
    }
    // A multisampled back buffer can be read (resolved) but not written by a copy.
    if (destination == d.backBuffer && d.backMultisample) {
        return D3DERR_INVALIDCALL;
    }
    d.MakeCurrent();
    int sw = source->width_, sh = source->height_, dw = destination->width_, dh = destination->height_;
    bool scaled = sw != dw || sh != dh;
    GLuint read = d.ReadableFramebuffer(source);
    GLuint draw = d.FramebufferFor(destination, nullptr);
    // One end on the window (bottom-up rows) and the other in a texture flips the rows. A copy
    // that neither scales nor flips may be made as a plain memory copy.
    bool flipped = (read == 0) != (draw == 0);
    if (!scaled && !flipped) {
        d.WaitForDrawing();
    }
    d.gl.BindReadFramebuffer(read);
    if (read == 0) {
        glReadBuffer(GL_BACK);
    }
    d.gl.BindDrawFramebuffer(draw);
    d.gl.Enable(gl::Cap::ScissorTest, false);
    d.gl.ColorMask(0xF);
    // A flipped copy swaps the destination's y bounds. Linear filtering is used only when it is
    // asked for and the sizes differ.
    glBlitFramebuffer(0, 0, sw, sh, 0, flipped ? dh : 0, dw, flipped ? 0 : dh, GL_COLOR_BUFFER_BIT,
                      linear && scaled ? GL_LINEAR : GL_NEAREST);
    d.TouchedGl();
    return D3D_OK;
}

void Device::Finish()
{
    impl_->MakeCurrent();
    impl_->WaitForDrawing();
}

bool Device::ReadBackBuffer(Image& image)
{
    Impl& d = *impl_;
    d.MakeCurrent();
    // A back buffer on the window reads from framebuffer 0, whose rows are bottom-up and are
    // flipped. A multisampled one reads its resolved texture.
    GLuint fbo = d.ReadableFramebuffer(d.backBuffer);
    bool ok = d.ReadFramebuffer(fbo, d.backBuffer->width_, d.backBuffer->height_, fbo == 0, image);
    d.TouchedGl();
    return ok;
}

// Surfaces of another device, depth surfaces and texture levels with no GL texture or an unknown
// format all return false. One whole level is read as floats, and each output channel is chosen by
// the format's swizzle before packing. For example, a texel with red 0.2 and swizzle {GL_RED,
// GL_RED, GL_RED, GL_ONE} packs as 0xFF333333.
bool Device::ReadSurface(Surface* surface, Image& image)
{
    if (!surface || surface->device_ != this) {
        return false;
    }
    if (surface->kind_ == Surface::Kind::BackBuffer) {
        return ReadBackBuffer(image);
    }
    const Texture* texture = surface->owner_;
    if (surface->kind_ != Surface::Kind::TextureLevel || !texture || !texture->name_) {
        return false;
    }
    const gl::TextureFormatInfo* info = gl::FindTextureFormat(texture->desc_.format);
    if (!info) {
        return false;
    }
    Impl& d = *impl_;
    d.MakeCurrent();
    d.WaitForDrawing();
    bool cube = texture->desc_.type == TextureType::Cube;
    d.BindForEdit(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, texture->name_);
    int width = surface->width_;
    int height = surface->height_;
    std::vector<float> rgba(size_t(width) * size_t(height) * 4);
    // Read as floats and apply the format's swizzle here: GL leaves it out of read-backs.
    glGetTexImage(cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + surface->face_) : GL_TEXTURE_2D, surface->level_,
                  GL_RGBA, GL_FLOAT, rgba.data());
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const float* texel = &rgba[i * 4];
        float channel[4];
        for (int c = 0; c < 4; ++c) {
            switch (info->swizzle[c]) {
            case GL_RED: channel[c] = texel[0]; break;
            case GL_GREEN: channel[c] = texel[1]; break;
            case GL_BLUE: channel[c] = texel[2]; break;
            case GL_ALPHA: channel[c] = texel[3]; break;
            case GL_ONE: channel[c] = 1.0f; break;
            default: channel[c] = 0.0f; break;
            }
        }
        image.pixels[i] = PackArgb(channel[0], channel[1], channel[2], channel[3]);
    }
    return true;
}

bool Device::ReadWindow(Image& image)
{
    Impl& d = *impl_;
    d.MakeCurrent();
    // The window's back buffer is undefined after a swap on most systems, so the last present
    // is drawn again (from the same back buffer and ramp) and read before any swap. A back
    // buffer on the window is that picture already.
    if (!d.backOnWindow) {
        d.ResolveBackBuffer();
        d.DrawPresentPass(gamma_);
    }
    int width = 0, height = 0;
    // The window's framebuffer size decides how much is read, and its bottom-up rows are flipped
    // to top-down.
    d.WindowFramebufferSize(width, height);
    bool ok = d.ReadFramebuffer(0, width, height, true, image);
    d.TouchedGl();
    return ok;
}

void Device::WindowToBackBuffer(int windowX, int windowY, int& x, int& y) const
{
    const Impl& d = *impl_;
    int windowWidth = 0, windowHeight = 0;
    // SDL's window size is in window coordinates, so the letterbox is recomputed in the same space
    // as the incoming point.
    SDL_GetWindowSize(d.window, &windowWidth, &windowHeight);
    int width = d.backBuffer->width_;
    int height = d.backBuffer->height_;
    Rect area = Letterbox(width, height, windowWidth, windowHeight);
    // An empty letterbox leaves the point unchanged.
    if (area.width <= 0 || area.height <= 0) {
        x = windowX;
        y = windowY;
        return;
    }
    // Window pixel centres, mapped and floored to the back-buffer pixel they fall in.
    x = int(std::floor((double(windowX) + 0.5 - area.x) * width / area.width));
    y = int(std::floor((double(windowY) + 0.5 - area.y) * height / area.height));
}

}  // namespace gpu
