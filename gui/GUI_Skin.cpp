/*
 * Skin elements, pictures and text are drawn by adding quads to one batch. Load replaces the
 * element list with the parsed file, and LoadTexture fetches the picture that elements and pieces
 * are cut from. DrawElement looks an element up by index, lays it over the rectangle as quads in a
 * reused buffer, clips each quad and adds the survivors with the skin texture. DrawPiece,
 * DrawTexture and DrawTextureUV add a single clipped quad, and text goes through the font into the
 * same batch.
 */
#include "gui/GUI_Skin.h"

#include "app/CLog.h"
#include "platform/Paths.h"

namespace {

// A picture is shown from a little inside its edges, so that filtering never reaches past them.
constexpr float kPictureFirst = 0.0055f;
constexpr float kPictureLast = 0.9955f;

}  // namespace

bool GUI_Skin::Load(const std::string& path)
{
    // The old elements are cleared first, so a failed load leaves a skin that draws no elements.
    elements.clear();
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes) != platform::ReadResult::Ok) {
        g_Log.Write("Skin %s cannot be read", path.c_str());
        return false;
    }
    Parsed<TGuiSkinFile> read = ParseSkinFile(BytesOf(bytes));
    if (!read) {
        g_Log.Write("Skin %s not used: %s", path.c_str(), read.Reason().c_str());
        return false;
    }
    elements = std::move(read.Value().elements);
    return true;
}

// DrawElement and DrawPiece add their quads with this handle's index.
void GUI_Skin::LoadTexture() { texture = g_TextureManager.Load(kTextureName, kFolder, false); }

const TGuiSkinElement* GUI_Skin::Element(int index) const
{
    // Negative or too-large indices give nullptr, which DrawElement turns into drawing nothing.
    return index >= 0 && index < int(elements.size()) ? &elements[size_t(index)] : nullptr;
}

void GUI_Skin::DrawElement(int index, const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, float depth)
{
    const TGuiSkinElement* element = Element(index);
    // Only a rectangle starting right of or below the clip is rejected early. Anything else is
    // left to the per-quad clipping.
    if (!element || rect.x > clip.x + clip.width || rect.y > clip.y + clip.height) {
        return;
    }
    // quads_ is a member buffer reused by every call and cleared here, so quads from the previous
    // element are not drawn again.
    quads_.clear();
    LayoutSkinElement(*element, rect, quads_);
    for (TGuiQuad& quad : quads_) {
        // ClipGuiQuad may change the quad in place. Only quads it accepts reach the batch.
        if (ClipGuiQuad(clip, quad)) {
            batch.Add(quad, argb, depth, texture.index);
        }
    }
}

void GUI_Skin::DrawPiece(const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, float uLeft, float vTop,
                         float uRight, float vBottom, float depth)
{
    TGuiQuad quad{rect, uLeft, vTop, uRight, vBottom};
    if (ClipGuiQuad(clip, quad)) {
        batch.Add(quad, argb, depth, texture.index);
    }
}

void GUI_Skin::DrawTexture(const TGuiRect& clip, const TGuiRect& rect, D3DCOLOR argb, const TTextureHandle& picture,
                           float depth)
{
    // The same colour is used at all four corners, so the picture is tinted evenly.
    const D3DCOLOR corners[4] = {argb, argb, argb, argb};
    DrawTextureUV(clip, rect, corners, picture, kPictureFirst, kPictureFirst, kPictureLast, kPictureLast, depth);
}

void GUI_Skin::DrawTextureUV(const TGuiRect& clip, const TGuiRect& rect, const D3DCOLOR corners[4],
                             const TTextureHandle& picture, float uLeft, float vTop, float uRight, float vBottom,
                             float depth)
{
    TGuiQuad quad{rect, uLeft, vTop, uRight, vBottom};
    if (ClipGuiQuad(clip, quad)) {
        batch.Add(quad, corners, depth, picture.index);
    }
}

void GUI_Skin::DrawText(std::string_view text, const TGuiRect& clip, float x, float y, float size, D3DCOLOR argb,
                        bool justify, float depth)
{
    font.DrawTextClipped(batch, text, clip, x, y, size, argb, justify, depth);
}

void GUI_Skin::CentreText(std::string_view text, float& x, float& y, float width, float height, float size) const
{
    // Text height is taken as size. Example: width 0.2, text width 0.08, height 0.04, size 0.02
    // moves x by 0.06 and y by 0.01.
    x += width / 2.0f - font.TextWidth(text, size) / 2.0f;
    y += height / 2.0f - size / 2.0f;
}

void GUI_Skin::DrawTextCentred(std::string_view text, const TGuiRect& clip, const TGuiRect& rect, float size,
                               D3DCOLOR argb, bool justify, float depth)
{
    // Centring starts from the rectangle's top-left corner.
    float x = rect.x, y = rect.y;
    CentreText(text, x, y, rect.width, rect.height, size);
    DrawText(text, clip, x, y, size, argb, justify, depth);
}
