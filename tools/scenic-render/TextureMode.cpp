/*
 * Loads one texture through the engine's texture manager, either from disk or from an archive, and
 * draws it unfiltered into an off-screen render target laid out as a strip of cells, then writes
 * that target as a PNG. A 2D texture gives one cell, a cube gives its six faces side by side, and
 * a volume gives one cell per depth slice. Each cell is a pre-transformed quad whose corner
 * coordinates make every pixel sample exactly one texel: cube cells carry directions and volume
 * cells a fixed depth coordinate. The render target is pushed before drawing and popped only after
 * it has been read back.
 */
#include "TextureMode.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderDevice.h"
#include "app/CVideoDevice.h"
#include "media/archive/MediaFiles.h"
#include "media/image/CTextureCodec.h"
#include "media/image/CTextureManager.h"
#include "platform/Paths.h"
#include "platform/gpu/Device.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Pre-transformed, one texture coordinate set of three components (cube directions, volume
// depths).
struct DirectionVertex {
    // x and y are already pixel positions; with rhw 1 no further transform applies.
    float x, y, z, rhw;
    float s, t, r;
};
// A single texture coordinate set of three components, so the same vertex serves cube directions
// and volume depths.
constexpr DWORD kDirectionFvf = D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);

// The direction of a cube face's texel at (s, t) in 0 ... 1, faces in Direct3D's order.
void CubeDirection(int face, float s, float t, float out[3])
{
    // Maps 0...1 onto -1...1: s = t = 0.5 gives a = b = 0, so each face's centre lies on its own
    // axis, face 0 along (1, 0, 0).
    float a = 2.0f * s - 1.0f;
    float b = 2.0f * t - 1.0f;
    const float directions[6][3] = {{1, -b, -a}, {-1, -b, a}, {a, 1, b}, {a, -1, -b}, {a, -b, 1}, {-a, -b, -1}};
    for (int i = 0; i < 3; ++i) {
        out[i] = directions[face][i];
    }
}

// A cell of `width` x `height` pixels at `left`, its corners carrying the coordinates that
// `corner` gives for (s, t) in {0, 1}; pixel centres then read texel centres.
template <typename Corner>
void DrawCell(gpu::Device& device, float left, float width, float height, Corner corner)
{
    DirectionVertex quad[4];
    // Corner order (0,0), (1,0), (0,1), (1,1) forms the two triangles of a strip.
    const float st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        float coords[3];
        corner(st[i][0], st[i][1], coords);
        quad[i] = DirectionVertex{
            left - 0.5f + st[i][0] * width, -0.5f + st[i][1] * height, 0.5f, 1.0f, coords[0], coords[1], coords[2]};
    }
    device.SetFVF(kDirectionFvf);
    device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
}

bool WritePng(const std::string& path, const gpu::Image& image)
{
    // The shifts read each pixel with alpha in the top byte, then red, green and blue; the PNG is
    // written in R, G, B, A byte order.
    std::vector<unsigned char> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
}

}  // namespace

int RunTextureMode(const TextureModeOptions& options)
{
    std::string name = FileNameOf(options.texture);
    std::string folder = FolderOf(options.texture);
    // For a file directly under the root FolderOf gives an empty folder, so the leading separator
    // alone becomes the folder: "/tex.dds" gives folder "/".
    if (options.texture.size() > 1 && (options.texture[0] == '/' || options.texture[0] == '\\') && folder.empty()) {
        folder = options.texture.substr(0, 1);
    }
    if (!options.archive.empty()) {
        std::string error;
        // Opened only to confirm the archive can be read and to report its error; loading then
        // goes through SetArchiveResourceFile.
        CArchiveFile check;
        if (!check.Open(options.archive, error)) {
            std::fprintf(stderr, "scenic-render: %s: %s\n", options.archive.c_str(), error.c_str());
            return 1;
        }
        SetArchiveResourceFile(options.archive);
    } else if (!platform::FileExists(options.texture)) {
        std::fprintf(stderr, "scenic-render: %s: no such file\n", options.texture.c_str());
        return 1;
    }

    RenderDevice renderDevice;
    std::string error;
    // The window size plays no part in the output; drawing goes to a separate render target sized
    // to the texture.
    if (!renderDevice.Open(800, 600, error)) {
        std::fprintf(stderr, "scenic-render: %s\n", error.c_str());
        return 1;
    }
    g_TextureManager.SetUseArchive(!options.archive.empty());
    g_TextureManager.SetAllowCompression(options.compression);
    TTextureHandle handle = g_TextureManager.Load(name, folder, false);
    const TTextureRecord* record = g_TextureManager.Record(handle.index);
    gpu::Texture* texture = g_TextureManager.Texture(handle.index);
    // The codec's own last error is preferred; when it is empty, a generic reason is chosen by
    // where the texture was read from.
    if (!record || !texture) {
        std::string reason = g_TextureCodec.LastError();
        if (reason.empty()) {
            reason = options.archive.empty() ? "not an image the engine can load" : "no such entry in the archive";
        }
        std::fprintf(stderr, "scenic-render: %s: %s\n", options.texture.c_str(), reason.c_str());
        return 1;
    }

    const gpu::TextureDesc& desc = texture->Desc();
    // A 64 x 64 cube gives 6 cells and a picture of 384 x 64; a volume with 4 slices of 32 x 32
    // gives 128 x 32.
    int cells = desc.type == gpu::TextureType::Cube ? 6 : desc.type == gpu::TextureType::Volume ? desc.depth : 1;
    int width = desc.width * cells;
    int height = desc.height;
    gpu::Device& device = *g_VideoDevice.Device();
    if (width > device.Caps().maxRenderTargetSize || height > device.Caps().maxRenderTargetSize) {
        std::fprintf(stderr, "scenic-render: %s: a picture of %d x %d pixels is larger than the device can draw\n",
                     options.texture.c_str(), width, height);
        return 1;
    }
    TTextureHandle target = g_TextureManager.Create(width, height, kKindRenderTarget, D3DFMT_A8R8G8B8, false);
    // Width is compared as well, so a target the manager created at another width is refused.
    if (!g_TextureManager.Texture(target.index) || g_TextureManager.Texture(target.index)->Desc().width != width) {
        std::fprintf(stderr, "scenic-render: no off-screen picture of %d x %d pixels\n", width, height);
        return 1;
    }

    g_TextureManager.PushRenderTarget();
    g_TextureManager.SetRenderTarget(target.index, -1);
    // Pre-transformed coordinates are in pixels, so the viewport must cover the whole target.
    g_VideoDevice.SetViewport(0, 0, width, height);
    // Transparent black where nothing is drawn; the texel's own colour and alpha elsewhere.
    g_VideoDevice.Clear(D3DCLEAR_TARGET, 0x00000000);
    // Depth, blending, alpha test and culling are all off, so every texel's colour and alpha land
    // unchanged whatever the quad's winding.
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Stage 0 passes the texture's colour and alpha straight through; stage 1 is disabled so that
    // no later stage alters them.
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Clamping on all three axes keeps edge pixels from wrapping to the opposite side.
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) {
        g_VideoDevice.SetSamplerState(0, address, D3DTADDRESS_CLAMP);
    }
    // Point filtering with no mipmaps, so each pixel takes one texel of the top level.
    g_VideoDevice.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    g_TextureManager.Bind(0, handle.index);

    float cellWidth = float(desc.width);
    for (int cell = 0; cell < cells; ++cell) {
        float left = cellWidth * float(cell);
        if (desc.type == gpu::TextureType::Cube) {
            DrawCell(device, left, cellWidth, float(height),
                     [cell](float s, float t, float out[3]) { CubeDirection(cell, s, t, out); });
        } else {
            // Each cell samples the centre of its slice: 4 slices give depths 0.125, 0.375, 0.625
            // and 0.875.
            float depth = (float(cell) + 0.5f) / float(cells);
            DrawCell(device, left, cellWidth, float(height), [depth](float s, float t, float out[3]) {
                out[0] = s;
                out[1] = t;
                out[2] = depth;
            });
        }
    }
    g_TextureManager.Bind(0, -1);

    gpu::Image image;
    // The read result is checked only after the pop, so the previous render target is restored on
    // both paths.
    bool read = device.ReadSurface(g_TextureManager.Surface(target.index, 0), image);
    g_TextureManager.PopRenderTarget();
    if (!read) {
        std::fprintf(stderr, "scenic-render: the picture could not be read back\n");
        return 1;
    }
    if (!WritePng(options.output, image)) {
        std::fprintf(stderr, "scenic-render: %s: cannot write the file\n", options.output.c_str());
        return 1;
    }
    return 0;
}
