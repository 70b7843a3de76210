#pragma once
// The look of every widget: the elements of "Skin.txt" cut from the picture "gui_skin.tga" and
// laid over widget rectangles, the font, and pictures of the texture manager; everything clipped
// to the rectangle the caller may draw in and collected into one batch.

#include <string>
#include <string_view>
#include <vector>

#include "gui/CGuiBatch.h"
#include "gui/GUI_Font.h"
#include "gui/GuiSkinFile.h"

class GUI_Skin {
public:
    static constexpr const char* kSkinFile = "Data/GUI/Skin.txt";
    static constexpr const char* kTextureName = "gui_skin.tga";
    static constexpr const char* kFolder = "Data/GUI/";

    void CreateQuadBuffer() { batch.Create(); }
    // False when the file cannot be read or is refused (the reason goes to the log); the skin
    // then has no elements and draws none.
    bool Load(const std::string& path = kSkinFile);
    void LoadTexture();

    // An element of the skin over `rect`; an index the skin does not have draws nothing.
    void DrawElement(int index, const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, float depth);
    void DrawPiece(const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, float uLeft, float vTop, float uRight,
                   float vBottom, float depth);
    // A whole picture of the texture manager over the rectangle.
    void DrawTexture(const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, const TTextureHandle& picture,
                     float depth);
    void DrawTextureUV(const TGuiRect& clip, const TGuiRect& rect, const D3DCOLOR corners[4],
                       const TTextureHandle& picture, float uLeft, float vTop, float uRight, float vBottom,
                       float depth);
    void DrawText(std::string_view text, const TGuiRect& clip, float x, float y, float size, D3DCOLOR argb,
                  bool justify, float depth);
    // The text centred in the rectangle.
    void DrawTextCentred(std::string_view text, const TGuiRect& clip, const TGuiRect& rect, float size, D3DCOLOR argb,
                         bool justify, float depth);
    void CentreText(std::string_view text, float& x, float& y, float width, float height, float size) const;
    // Draws what has been collected; the GUI calls it at the end of its drawing.
    void Flush() { batch.Flush(); }

    const TGuiSkinElement* Element(int index) const;
    int ElementCount() const { return int(elements.size()); }

    GUI_Font font;
    std::vector<TGuiSkinElement> elements;
    TTextureHandle texture;
    CGuiBatch batch;

private:
    std::vector<TGuiQuad> quads_;
};
