#pragma once
// The device's private half, shared by the files of this folder: the GL context, the state
// block, what has changed since the last draw, and the caches of GL objects built from
// Direct3D state (framebuffers, programs, samplers, vertex arrays).

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/gpu/BlockCompression.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/FixedFunctionProgram.h"
#include "platform/gpu/GlFormats.h"
#include "platform/gpu/GlStateCache.h"
#include "platform/gpu/StateBlock.h"

namespace gpu {

// What a draw must re-apply. Setters raise bits only when a value really changes.
enum DirtyBits : uint32_t {
    kDirtyFramebuffer = 1u << 0,
    kDirtyViewport = 1u << 1,
    kDirtyBlend = 1u << 2,
    kDirtyDepthStencil = 1u << 3,
    kDirtyRaster = 1u << 4,
    kDirtyProgram = 1u << 5,
    kDirtyVertexInput = 1u << 6,
    kDirtyTextures = 1u << 7,
    kDirtySamplers = 1u << 8,
    kDirtyAll = (1u << 9) - 1,
};

struct SamplerKey {
    std::array<DWORD, 10> values{};
    bool operator==(const SamplerKey& other) const { return values == other.values; }
};
struct SamplerKeyHash {
    size_t operator()(const SamplerKey& key) const
    {
        uint64_t hash = 1469598103934665603ull;
        for (DWORD v : key.values) {
            hash = (hash ^ v) * 1099511628211ull;
        }
        return size_t(hash);
    }
};

struct VertexArrayKey {
    DWORD fvf = 0;
    GLuint buffer = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;
    bool operator==(const VertexArrayKey& other) const
    {
        return fvf == other.fvf && buffer == other.buffer && offset == other.offset && stride == other.stride;
    }
};
struct VertexArrayKeyHash {
    size_t operator()(const VertexArrayKey& key) const
    {
        uint64_t h = (uint64_t(key.fvf) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(key.buffer) << 32) ^
                     (uint64_t(key.offset) * 0xC2B2AE3D27D4EB4Full) ^ key.stride;
        return size_t(h ^ (h >> 29));
    }
};
struct VertexArray {
    GLuint name = 0;
    GLuint elementBuffer = 0xFFFFFFFFu;  // unknown until the first indexed draw
};

struct FramebufferKey {
    const Surface* colour = nullptr;
    const Surface* depth = nullptr;
    bool operator==(const FramebufferKey& other) const { return colour == other.colour && depth == other.depth; }
};
struct FramebufferKeyHash {
    size_t operator()(const FramebufferKey& key) const
    {
        return std::hash<const void*>()(key.colour) * 31u ^ std::hash<const void*>()(key.depth);
    }
};

struct Device::Impl {
    ~Impl();

    // Makes this device's context current when another one is.
    void MakeCurrent();

    // ---- draws ---------------------------------------------------------------------------
    // Brings GL in line with the state block; false when nothing can be drawn.
    bool PrepareDraw(Device& device);
    void ApplyFramebuffer();
    // The window's framebuffer has GL's bottom-up rows: drawing into it uses the lower-left clip
    // origin, which keeps the clip space, the winding and the picture the same as in ours.
    void SetClipOrigin(bool lowerLeft);
    // GL's row of a Direct3D rectangle's top `y` of `height` rows in the current target.
    int TargetRowOf(int y, int height) const;
    void ApplyViewport(const D3DVIEWPORT9& viewport);
    void ApplyBlend();
    void ApplyDepthStencil();
    void ApplyRaster();
    bool ApplyProgram(Device& device);
    void ApplyUniforms(Device& device);
    void ApplyTextures();
    void ApplySamplers();
    bool ApplyVertexInput(DWORD fvf, GLuint buffer, uint32_t offset, uint32_t stride);
    gl::FixedFunctionKey BuildFixedFunctionKey() const;
    GLuint SamplerFor(const SamplerKey& key);
    // Marks the GL state changed outside the draw path, so that the next draw re-applies it.
    void TouchedGl()
    {
        dirty = kDirtyAll;
        dirtyTextureStages = 0xFF;
        dirtySamplerStages = 0xFF;
    }

    // ---- targets -------------------------------------------------------------------------
    GLuint FramebufferFor(const Surface* colour, const Surface* depth);

    // The back buffer is the window's own framebuffer while nothing sets the two apart: the
    // same size, one sample, 32-bit colour with a 24-bit depth-stencil surface, an identity
    // gamma ramp, and a window framebuffer with depth and stencil. Frames are then drawn where
    // they are shown and Present only swaps. Otherwise it is a texture (with a depth
    // renderbuffer) that Present scales onto the window through the ramp.
    // The automatic depth surface is the window's depth while it is paired with the back buffer
    // and a renderbuffer of its own while paired with a texture target; Direct3D has one buffer
    // there, which only matters to a caller that reads depth drawn with one target while drawing
    // with the other.
    bool BackBufferFitsWindow(const GammaRamp& ramp) const;
    // The size of the window's framebuffer as GL has it (the context must be current).
    void WindowFramebufferSize(int& width, int& height) const;
    // Puts the back buffer where it fits now, carrying its pixels (and depth) along.
    void PlaceBackBuffer(const GammaRamp& ramp);
    void MoveBackBufferToWindow(const GammaRamp& ramp);
    void MoveBackBufferOffWindow();
    // A depth surface other than the automatic one cannot pair with the window's colour: the
    // back buffer leaves the window for as long as such a pair is set.
    void KeepBackBufferPairable();
    bool DrawingToWindow() const { return backOnWindow && renderTarget == backBuffer; }
    // Whole-buffer depth and stencil clears wait (PendingDepthClear): the one for the buffer the
    // current pair draws into (the window's, or the depth surface's renderbuffer).
    PendingDepthClear& BoundPendingClear();
    bool DrawUsesDepthOrStencil() const;
    void FlushPendingClear();
    PendingDepthClear windowPendingClear;
    // Swaps pace frames on a display, but nothing paces them on an off-screen surface, where
    // llvmpipe keeps queueing work (and memory) for as long as frames come faster than it draws
    // them: there Present waits until the frame is drawn.
    bool finishEachFrame = false;
    bool backOnWindow = false;
    bool windowHasDepthStencil = false;
    bool lowerLeftOrigin = false;  // the clip origin GL has now
    // Makes the back buffer's single-sample texture hold the latest rendering.
    void ResolveBackBuffer();
    GLuint ReadableFramebuffer(const Surface* colour);
    HRESULT CreateBackBuffer(Device& device, const PresentParameters& parameters);
    void DestroyBackBufferObjects();
    void DrawPresentPass(const GammaRamp& ramp);
    bool ReadFramebuffer(GLuint fbo, int width, int height, bool bottomUp, Image& image);
    // Reads of a surface's pixels into memory (read-backs, and copies without scaling, which a
    // driver may make as a plain memory copy) first wait for all drawing sent so far. GL promises
    // that much, but threaded llvmpipe decides whether to wait by the first queued batch that
    // names the surface: one that only samples it (a scaled copy out of it, the present pass)
    // hides a later one still drawing into it, and the read misses the frame's last draws. Such a
    // read waits for that drawing on any driver, so waiting for all of it costs next to nothing.
    void WaitForDrawing() { glFinish(); }

    // ---- resources -----------------------------------------------------------------------
    void ForgetSurface(const Surface* surface);
    void ForgetTexture(Texture* texture);
    void ForgetVertexBuffer(VertexBuffer* buffer);
    void ForgetIndexBuffer(IndexBuffer* buffer);
    void ForgetQuery(Query* query);
    void BindForEdit(GLenum target, GLuint texture)
    {
        gl.BindTexture(gl::kEditUnit, target, texture);
        gl.ActiveUnit(gl::kEditUnit);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    gl::GlStateCache gl;
    StateBlock state;
    gl::VertexLayout layout;

    std::array<Texture*, kMaxTextureStages> textures{};
    VertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    IndexBuffer* indices = nullptr;
    Surface* renderTarget = nullptr;  // both hold a reference while set
    Surface* depthStencil = nullptr;

    uint32_t dirty = kDirtyAll;
    uint32_t dirtyTextureStages = 0xFF;
    uint32_t dirtySamplerStages = 0xFF;
    // Raised whenever a value the programs read as a uniform changes.
    uint64_t uniformVersion = 1;
    bool worldViewProjStale = true;
    Matrix16 worldViewProj{};

    // Back buffer: a single-sample texture that Present samples, rendered into directly or,
    // with multisampling, resolved into from a multisampled renderbuffer.
    Surface* backBuffer = nullptr;
    Surface* autoDepth = nullptr;
    GLuint backTexture = 0;
    GLuint backMultisample = 0;
    GLuint resolveFramebuffer = 0;
    int backSamples = 0;
    bool backResolved = true;

    std::unordered_map<FramebufferKey, GLuint, FramebufferKeyHash> framebuffers;
    std::unordered_map<gl::FixedFunctionKey, gl::FixedFunctionProgram, gl::FixedFunctionKeyHash> programs;
    gl::FixedFunctionProgram* fixedFunction = nullptr;
    std::unordered_map<SamplerKey, GLuint, SamplerKeyHash> samplers;
    std::unordered_map<VertexArrayKey, VertexArray, VertexArrayKeyHash> vertexArrays;
    VertexArray* vertexArray = nullptr;

    // Programs made by CreateProgram, with the uniform locations looked up so far.
    std::unordered_map<GLuint, std::unordered_map<std::string, GLint>> userPrograms;
    // Where `name` is in `program`, -1 when absent; the program becomes current in GL.
    GLint UserUniform(GLuint program, const std::string& name);
    void ApplyUserRenderStateUniforms();
    GLuint WhiteTexture(int unit);

    // The program of the caller's in use, and where its uniforms are.
    GLint userWorldViewProj = -1;
    GLint userViewport = -1;
    GLint userClipPlane = -1;
    GLint userTextureFactor = -1;
    GLint userAlphaRef = -1;
    GLint userAlphaFunc = -1;
    uint64_t userUniformVersion = 0;
    // While set, a stage with no texture reads opaque white in the caller's program, as a
    // texture stage does; the white picture is made on first use.
    bool emptyStagesWhite = false;
    GLuint whiteTexture = 0;

    // DrawPrimitiveUP streams through this buffer, orphaned when full.
    GLuint streamBuffer = 0;
    size_t streamBufferSize = 0;
    size_t streamBufferUsed = 0;

    GLuint presentProgram = 0;
    GLint presentRampLocation = -1;
    GLint presentImageLocation = -1;
    GLuint presentSampler = 0;
    GLuint rampTexture = 0;
    GLuint emptyVertexArray = 0;
    bool rampStale = true;

    std::unordered_set<Resource*> resources;
    Query* activeQuery = nullptr;

    bool anisotropy = false;
    float maxAnisotropy = 1.0f;
    bool mirrorClamp = false;
    bool s3tc = false;
    // Compressed textures made from now on are stored decoded (see Device::KeepCompressedTexturesDecoded).
    bool keepCompressedDecoded = false;
    BlockInterpolation decodedInterpolation = BlockInterpolation::Divide;
    int maxSamples = 0;
};

// Another part of the platform layer made a different GL context current.
void ForgetCurrentContext();

}  // namespace gpu
