#pragma once
// The editors' bitmap font: 128 glyphs (characters 32 … 159) in 32 x 32 cells of "Font.tga",
// each drawn as wide as its ink from the widths of "FontWidth.ini", or whole cells at a fixed
// advance for the editors' plain labels.

#include <string>
#include <string_view>
#include <vector>

#include "gui/GuiQuads.h"
#include "media/image/CTextureManager.h"

class CGuiBatch;

class GUI_Font {
public:
    static constexpr const char* kTextureName = "Font.tga";
    static constexpr const char* kFolder = "Data/GUI/";
    static constexpr const char* kWidthFile = "Data/GUI/FontWidth.ini";

    // Reads the glyph widths; without a readable file every glyph is a whole cell wide. The
    // reason a file was refused goes to the log.
    void LoadWidths(const std::string& path = kWidthFile);
    void LoadTexture();

    float TextWidth(std::string_view text, float size) const { return metrics.TextWidth(text, size); }
    void DrawTextClipped(CGuiBatch& batch, std::string_view text, const TGuiRect& clip, float x, float y, float size,
                         D3DCOLOR argb, bool justify, float depth);
    void DrawTextAt(CGuiBatch& batch, std::string_view text, float x, float y, float size, D3DCOLOR argb, float depth);

    TGuiFontMetrics metrics;
    TTextureHandle texture;

private:
    std::vector<TGuiQuad> quads_;
};
