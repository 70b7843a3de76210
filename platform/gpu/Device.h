#pragma once
// A Direct3D 9 style device over OpenGL 3.3 core with ARB_clip_control.
//
// The device keeps Direct3D 9's state model (render states, texture-stage states, sampler
// states, transforms, viewport, render targets, vertex format and streams), starting from
// Direct3D 9's defaults, and applies it to GL lazily at each draw. Without a shader program of
// the caller's, draws run on generated programs that reproduce the fixed-function pipeline the
// engine uses: world-view-projection or pre-transformed (XYZRHW) positions, diffuse colour,
// texture stages with their colour and alpha operations, alpha test and one user clip plane.
//
// Conventions that make Direct3D numbers mean the same here:
// - clip space is Direct3D's (z from 0 to w, y up) and row 0 of every surface is the top row;
// - pixel centres sit at integer coordinates (the half-pixel shift is applied in every program);
// - matrices are row-major with row vectors (v * M), uploaded transposed;
// - colours are 0xAARRGGBB; the back buffer has no alpha channel, like X8R8G8B8.
//
// The back buffer is the window's own framebuffer when the two match (same size, one sample, an
// identity gamma ramp), so a frame is drawn where it is shown; otherwise it is an off-screen
// surface of the requested size that Present scales onto the window with its aspect kept,
// through the gamma ramp. Either way it behaves as one surface with row 0 at the top.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/Adapter.h"
#include "platform/gpu/D3D9Types.h"
#include "platform/gpu/Resources.h"

namespace platform {
class Window;
}

namespace gpu {

struct PresentParameters {
    int backBufferWidth = 640;
    int backBufferHeight = 480;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;  // X8R8G8B8 or R5G6B5
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;   // D24S8, D16, or UNKNOWN for none
    int multiSampleType = 0;
    bool windowed = true;
};

struct GammaRamp {
    std::array<uint16_t, 256> red{};
    std::array<uint16_t, 256> green{};
    std::array<uint16_t, 256> blue{};
};

// Pixels read back from a surface: row 0 is the top row, each pixel 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class Device {
public:
    // Creates the GL context on `window` and the back buffer. Null with `result` set on failure.
    static std::unique_ptr<Device> Create(platform::Window& window, const PresentParameters& parameters,
                                          HRESULT* result, std::string* error = nullptr);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Recreates the back buffer and returns every state to Direct3D 9's defaults.
    HRESULT Reset(const PresentParameters& parameters);
    const PresentParameters& Parameters() const { return parameters_; }
    // GL devices are never lost; tests force a state here to drive the restore path.
    HRESULT TestCooperativeLevel() const { return simulatedState_; }
    void SimulateCooperativeLevel(HRESULT state) { simulatedState_ = state; }

    // ---- states --------------------------------------------------------------------------
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    DWORD GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    DWORD GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    DWORD GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const;
    HRESULT SetTexture(DWORD stage, Texture* texture);  // holds no reference, like Direct3D
    Texture* GetTexture(DWORD stage) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const float matrix[16]);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, float matrix[16]) const;
    HRESULT SetViewport(const D3DVIEWPORT9& viewport);
    D3DVIEWPORT9 GetViewport() const { return viewport_; }
    HRESULT SetClipPlane(DWORD index, const float plane[4]);  // clip-space plane, index 0 only
    HRESULT SetFVF(DWORD fvf);
    DWORD GetFVF() const { return fvf_; }
    HRESULT SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    HRESULT SetIndices(IndexBuffer* buffer);

    // Render target 0 and the depth-stencil surface; setting a target resets the viewport to it.
    HRESULT SetRenderTarget(Surface* target);
    HRESULT SetDepthStencilSurface(Surface* surface);
    // Both return a new reference, as in Direct3D.
    Surface* GetRenderTarget();
    Surface* GetDepthStencilSurface();
    Surface* GetBackBuffer();

    // ---- drawing -------------------------------------------------------------------------
    // Clears the viewport rectangle; colour and depth masks do not apply to clears.
    HRESULT Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene() { return D3D_OK; }
    HRESULT EndScene() { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                 uint32_t startIndex, uint32_t primitiveCount);
    // Draws vertices from caller memory with the current vertex format; the stream is unset after.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    // Scales the back buffer onto the window through the gamma ramp and swaps.
    HRESULT Present();
    void SetGammaRamp(const GammaRamp& ramp);
    // True while frames are drawn straight into the window (see DeviceImpl.h): same size, one
    // sample, 32-bit colour with 24-bit depth-stencil, identity ramp. Present then only swaps.
    bool BackBufferOnWindow() const;
    GammaRamp GetGammaRamp() const { return gamma_; }

    // ---- resources -----------------------------------------------------------------------
    HRESULT CreateVertexBuffer(uint32_t size, DWORD fvf, VertexBuffer** buffer);
    HRESULT CreateIndexBuffer(uint32_t count, IndexBuffer** buffer);
    // Whether DXT textures created from now on keep their blocks only on the CPU side and give GL
    // their decoded pixels: the same picture, four times the memory, much cheaper sampling on a
    // CPU rasteriser. On by default there, off elsewhere. Locks still see the blocks.
    void KeepCompressedTexturesDecoded(bool decoded);
    bool CompressedTexturesKeptDecoded() const;
    // levels 0 means a full chain. Render-target textures may be 2D or cube.
    HRESULT CreateTexture(const TextureDesc& desc, Texture** texture);
    HRESULT CreateDepthStencilSurface(int width, int height, D3DFORMAT format, Surface** surface);
    HRESULT CreateQuery(Query** query);
    // Copies (scaling, with linear or point filtering) between colour surfaces; null rects mean whole.
    HRESULT StretchRect(Surface* source, Surface* destination, bool linear);

    bool SupportsTextureFormat(D3DFORMAT format) const;
    const Capabilities& Caps() const { return caps_; }

    // Waits until GL has done all drawing sent so far (for timing a frame).
    void Finish();

    // ---- read back -----------------------------------------------------------------------
    bool ReadSurface(Surface* surface, Image& image);
    bool ReadBackBuffer(Image& image);
    // What the window shows after the last Present (letterbox bars included).
    bool ReadWindow(Image& image);
    // Maps a point in window pixels to back-buffer pixels through the present scaling.
    void WindowToBackBuffer(int windowX, int windowY, int& x, int& y) const;

    // ---- programs of the caller's (effects) ----------------------------------------------
    // GLSL 330 sources compiled into a program (ProgramInterface.h: attribute slots, the
    // uniforms the device fills, samplers). 0 with the compiler's log in `error` on failure.
    // The device deletes what is left of its programs when it goes away.
    uint32_t CreateProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
    void DeleteProgram(uint32_t program);
    // Uniforms by name: `count` elements of `components` floats or ints (1..4), or of 4x4
    // matrices given row-major as everywhere in the device. False when the program has no such
    // uniform (the compiler drops unused ones).
    bool SetProgramFloats(uint32_t program, const std::string& name, const float* values, int components,
                          int count = 1);
    bool SetProgramInts(uint32_t program, const std::string& name, const int* values, int components, int count = 1);
    bool SetProgramMatrices(uint32_t program, const std::string& name, const float* rowMajor, int count = 1);
    // While a program is set, draws use it instead of the fixed-function emulation; states,
    // textures and samplers still apply. The device uploads its transforms to the program's
    // "uWorldViewProj", "uViewport", "uClipPlane", "uTextureFactor", "uAlphaRef" and "uAlphaFunc"
    // uniforms at each draw when it has them. Zero returns to the fixed-function programs.
    void UseProgram(uint32_t program);
    // Effect passes whose pixels run on texture stages read an empty stage as opaque white, as
    // the fixed-function stages do; programs with their own pixel shader read it as black.
    void SetEmptyStagesReadWhite(bool white);
    uint32_t CurrentProgram() const { return userProgram_; }

    int SwapCount() const { return swapCount_; }

private:
    friend class Resource;
    friend class Surface;
    friend class Texture;
    friend class VertexBuffer;
    friend class IndexBuffer;
    friend class Query;
    struct Impl;
    Device();
    // Direct3D 9's default states, with the back buffer and its depth surface as targets.
    void ResetStates();
    void Track(Resource* resource);
    void Untrack(Resource* resource);

    std::unique_ptr<Impl> impl_;
    PresentParameters parameters_;
    HRESULT simulatedState_ = D3D_OK;
    Capabilities caps_;
    GammaRamp gamma_;
    D3DVIEWPORT9 viewport_;
    DWORD fvf_ = 0;
    uint32_t userProgram_ = 0;
    int swapCount_ = 0;
};

}  // namespace gpu
