/*
 * Loads the font's widths and texture and turns text into quads. The metrics lay the text out into
 * a reused quad buffer, and each quad goes to the batch with the font texture.
 */
#include "gui/GUI_Font.h"

#include "app/CLog.h"
#include "gui/CGuiBatch.h"
#include "platform/Paths.h"

void GUI_Font::LoadWidths(const std::string& path)
{
    // Whole-cell widths first, so an unreadable or refused file still leaves a usable font; only a
    // refused file is logged.
    metrics.widths.widths.fill(kGuiFontCellSize);
    std::string bytes;
    if (platform::ReadWholeFile(path, bytes) != platform::ReadResult::Ok) {
        return;
    }
    Parsed<TGuiFontWidths> read = ParseFontWidths(BytesOf(bytes));
    if (!read) {
        g_Log.Write("Font widths %s not used: %s", path.c_str(), read.Reason().c_str());
        return;
    }
    metrics.widths = read.Value();
}

void GUI_Font::LoadTexture() { texture = g_TextureManager.Load(kTextureName, kFolder, true); }

void GUI_Font::DrawTextClipped(CGuiBatch& batch, std::string_view text, const TGuiRect& clip, float x, float y,
                               float size, D3DCOLOR argb, bool justify, float depth)
{
    // The buffer is kept between calls to reuse its storage; clearing drops the last text's quads.
    quads_.clear();
    metrics.LayoutText(text, clip, x, y, size, justify, quads_);
    for (const TGuiQuad& quad : quads_) {
        batch.Add(quad, argb, depth, texture.index);
    }
}

void GUI_Font::DrawTextAt(CGuiBatch& batch, std::string_view text, float x, float y, float size, D3DCOLOR argb,
                          float depth)
{
    quads_.clear();
    metrics.LayoutFixedText(text, x, y, size, quads_);
    for (const TGuiQuad& quad : quads_) {
        batch.Add(quad, argb, depth, texture.index);
    }
}
