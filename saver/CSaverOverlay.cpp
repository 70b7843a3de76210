#include "saver/CSaverOverlay.h"

#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "saver/SaverSettings.h"

namespace {

constexpr const char* kNotificationFolder = "Data\\Notification\\";

// Loader.jpg fills the screen; the corner pictures frame it, each a quarter wide and a third high.
enum LoadingPicture { kLoader, kTopLeft, kBottomLeft, kTopRight, kBottomRight };
constexpr const char* kLoadingPictureFiles[] = {"Loader.jpg", "loader_lu.tga", "loader_ld.tga", "loader_ru.tga",
                                                "loader_rd.tga"};

struct CornerPlacement {
    LoadingPicture picture;
    float x, y;
};
constexpr float kCornerWidth = 0.25f;
constexpr float kCornerHeight = 0.3333333f;
constexpr CornerPlacement kCorners[] = {
    {kTopLeft, 0.0f, 0.0f},
    {kBottomLeft, 0.0f, 0.6666667f},
    {kTopRight, 0.75f, 0.0f},
    {kBottomRight, 0.75f, 0.6666667f},
};

constexpr D3DCOLOR kGlyphColour = 0xFFFFFFFF;

// Both buffers of the swap chain get the loading picture, so whichever one the display shows
// while the scene loads, it is never an uninitialised one.
constexpr int kSwapChainBuffers = 2;

// Pictures drawn over what is there, blended by their own alpha; the alpha reference keeps
// fully transparent texels from counting when the alpha test is on.
void BeginBlendedOverlay()
{
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, 1);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// The scene's own blending (additive) and depth test come back for whatever draws next.
void EndBlendedOverlay()
{
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

}  // namespace

CSaverOverlay::CSaverOverlay()
{
    glyphTextures_.fill(-1);
    loadingPictures_.fill(-1);
}

void CSaverOverlay::LoadGlyphs()
{
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        glyphTextures_[size_t(glyph)] = g_TextureManager.Load(GlyphFileName(glyph), kGlyphFolder, true).index;
    }
    g_Log.Write("Load Digit textures complete");
}

void CSaverOverlay::ShowLoadingScreen()
{
    g_BufferManager.CreateVertices(quadBuffer_, kScreenVertexFormat, 4);
    if (void* vertices = g_BufferManager.LockVertices(quadBuffer_)) {
        std::memset(vertices, 0, 4 * sizeof(ScreenVertex));
        g_BufferManager.UnlockVertices(quadBuffer_);
    }
    for (int i = 0; i < kLoadingPictureCount; ++i) {
        loadingPictures_[size_t(i)] = g_TextureManager.Load(kLoadingPictureFiles[i], kNotificationFolder, true).index;
    }
    g_Log.Write("Load Loading Texture complete.");

    for (int buffer = 0; buffer < kSwapChainBuffers; ++buffer) {
        DrawLoadingPictures();
    }
    g_Log.Write("Draw Loading Screen complete.");
    // The pictures stay loaded: they go with the other textures when the playback stops.
    g_Log.Write("Unload Loading Data complete.");
    g_Log.Write("");
}

void CSaverOverlay::DrawLoadingPictures()
{
    g_VideoDevice.Clear(D3DCLEAR_ZBUFFER, 0, 1.0f);
    g_VideoDevice.BeginScene();
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_BufferManager.BindVertices(0, quadBuffer_);
    DrawQuad(loadingPictures_[kLoader], 0.0f, 0.0f, 1.0f, 1.0f);
    BeginBlendedOverlay();
    for (const CornerPlacement& corner : kCorners) {
        DrawQuad(loadingPictures_[corner.picture], corner.x, corner.y, kCornerWidth, kCornerHeight);
    }
    EndBlendedOverlay();
    g_VideoDevice.EndScene();
    g_VideoDevice.Present();
}

void CSaverOverlay::DrawOverlay(const SaverSettings& settings, int framesPerSecond)
{
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetTexture(0, nullptr);
    g_BufferManager.BindVertices(0, quadBuffer_);
    const std::tm now = LocalTime();
    BeginBlendedOverlay();
    if (settings.showTime) {
        DrawGlyphs(ClockGlyphs(now.tm_hour, now.tm_min, now.tm_sec, settings.clock24h, layout_));
    }
    if (settings.showFps) {
        DrawGlyphs(CounterGlyphs(framesPerSecond, layout_));
    }
    EndBlendedOverlay();
}

void CSaverOverlay::DrawGlyphs(const std::vector<GlyphPlacement>& glyphs)
{
    for (const GlyphPlacement& glyph : glyphs) {
        DrawQuad(glyphTextures_[size_t(glyph.glyph)], glyph.x, glyph.y, layout_.glyphWidth, layout_.glyphHeight);
    }
}

void CSaverOverlay::DrawQuad(int texture, float x, float y, float width, float height)
{
    g_BufferManager.WriteQuad(quadBuffer_, x, y, width, height, kGlyphColour, 0.0f, 0.0f, 1.0f, 1.0f, layout_.depth);
    g_TextureManager.Bind(0, texture);
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

std::tm CSaverOverlay::LocalTime() const
{
    if (localTime_) {
        return localTime_();
    }
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return local ? *local : std::tm{};
}
