#pragma once
// What the saver draws over and before the scene: the glyph clock, the frames-per-second
// counter and the loading screen. Every picture comes through the texture manager (from the
// program's archive when its use-archive switch is on); every glyph is one screen quad of the
// buffer manager drawn as a two-triangle strip.

#include <array>
#include <ctime>
#include <functional>

#include "saver/OverlayGlyphs.h"

struct SaverSettings;

class CSaverOverlay {
public:
    // The local time the clock shows; tests hand in a fixed one.
    using LocalTimeSource = std::function<std::tm()>;

    CSaverOverlay();

    // The 15 glyph textures of "Data\Digits\" in index order; logs "Load Digit textures complete".
    void LoadGlyphs();
    // Creates the screen-quad buffer, loads the five pictures of "Data\Notification\" and shows
    // them in both buffers of the swap chain, with the log lines of the loading screen.
    void ShowLoadingScreen();
    // The clock and the counter as `settings` ask, inside the scene, after the post-process pass.
    void DrawOverlay(const SaverSettings& settings, int framesPerSecond);

    void SetLocalTimeSource(LocalTimeSource source) { localTime_ = std::move(source); }
    const OverlayLayout& Layout() const { return layout_; }

private:
    // Loader.jpg and the four corner pictures around it.
    static constexpr int kLoadingPictureCount = 5;

    void DrawLoadingPictures();
    // One textured screen quad in units of the viewport, in the glyph colour.
    void DrawQuad(int texture, float x, float y, float width, float height);
    void DrawGlyphs(const std::vector<GlyphPlacement>& glyphs);
    std::tm LocalTime() const;

    OverlayLayout layout_;
    LocalTimeSource localTime_;
    int quadBuffer_ = -1;
    std::array<int, kGlyphCount> glyphTextures_;
    std::array<int, kLoadingPictureCount> loadingPictures_;
};
