#include "tools/scenic-mkdata/GuiSkin.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui/GuiSkinFile.h"
#include "tools/scenic-mkdata/GuiPainter.h"

namespace {

// ---- the palette of the look ------------------------------------------------------------------

Rgba Hex(unsigned rgb, float alpha = 1.0f)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

const Rgba kClear = Hex(0xB8BDD1, 0.0f);  // what transparent pixels hold, so filtered edges stay light
const Rgba kLine = Hex(0xB8BDD1);
const Rgba kLineStrong = Hex(0x9097B4);
const Rgba kAccent = Hex(0x5C61D6);
const Rgba kAccentDark = Hex(0x464BB8);
const Rgba kAccentSoft = Hex(0xDEE0FA);
const Rgba kFace = Hex(0xF4F5FB);
const Rgba kFaceHover = Hex(0xE8EAFA);
const Rgba kFacePressed = Hex(0xD5D8F5);
const Rgba kField = Hex(0xFFFFFF);
const Rgba kWindow = Hex(0xF5F6FA);
const Rgba kTitle = Hex(0xE2E5F1);
const Rgba kPanel = Hex(0xEDEFF5);
const Rgba kSheet = Hex(0xFAFAFD);
const Rgba kTabIdle = Hex(0xE1E4EE);
const Rgba kCollector = Hex(0xE4E7EF);
const Rgba kHeader = Hex(0xDCE0F0);
const Rgba kTrack = Hex(0xD5D9E6);
const Rgba kScrollTrack = Hex(0xECEEF4);
const Rgba kThumb = Hex(0xB4B9CE);
const Rgba kIcon = Hex(0x5A5F7E);

constexpr float kRadius = 4.0f;
constexpr int kTitleHeight = 30;   // the window's caption strip, above its client area
constexpr int kWindowBorder = 6;   // the window's other edges
constexpr int kButtonHeight = 26;  // buttons are drawn at about their usual height
constexpr int kDropButton = 22;    // the combo box's drop button, at its right end

// ---- the layout table ---------------------------------------------------------------------------

// Where an element's pieces lie: the painted area (`width` x `height` pixels) and, for bars and
// frames, the sizes of the end pieces and borders cut from it; the rest is the middle the
// widgets stretch. Every area gets a margin painted round it that the pieces never show, so
// texture filtering at a piece's edge reads the piece's own colours. Corners are rounded by less
// than their cut: the texels beside a stretched middle must look like it, or filtering smears
// the curve along the whole stretch.
struct Cut {
    int left = 0, top = 0, right = 0, bottom = 0;
};

using Painter = std::function<void(GuiPainter&, const PaintRect& area, const PaintRect& withMargin)>;

struct SkinEntry {
    GuiSkinKind kind;
    Cut insets;  // virtual pixels the area is moved in from the widget's edges
    int width, height;
    Cut cut;
    Painter paint;
};

constexpr int kMargin = 2;

// ---- painters -----------------------------------------------------------------------------------

// One colour everywhere, margin included: stretched fills must not fade at their edges.
Painter Flat(const Rgba& colour)
{
    return [colour](GuiPainter& p, const PaintRect&, const PaintRect& all) { p.Fill(all, colour); };
}

Painter Boxed(const BoxStyle& style)
{
    return [style](GuiPainter& p, const PaintRect& area, const PaintRect& all) { p.Box(area, style, all); };
}

Painter Nothing()
{
    return [](GuiPainter&, const PaintRect&, const PaintRect&) {};
}

BoxStyle Face(const Rgba& fill, const Rgba& border, float borderWidth = 1.0f)
{
    BoxStyle style;
    style.fill = fill;
    style.border = border;
    style.borderWidth = borderWidth;
    style.radius = kRadius;
    return style;
}

// A chevron of two strokes pointing along (dx, dy) (one of the four axis directions), `size`
// pixels across, centred on `c`.
void Chevron(GuiPainter& p, PaintPoint c, float dx, float dy, float size, const Rgba& colour)
{
    const float h = 0.5f * size, q = 0.25f * size;
    // Perpendicular to the pointing direction.
    const float px = -dy, py = dx;
    p.Stroke({{c.x - q * dx + h * px, c.y - q * dy + h * py},
              {c.x + q * dx, c.y + q * dy},
              {c.x - q * dx - h * px, c.y - q * dy - h * py}},
             1.8f, colour);
}

PaintPoint Centre(const PaintRect& r) { return {r.x + 0.5f * r.width, r.y + 0.5f * r.height}; }

Painter ChevronIcon(float dx, float dy, const Rgba& colour)
{
    return [=](GuiPainter& p, const PaintRect& area, const PaintRect&) {
        Chevron(p, Centre(area), dx, dy, 0.5f * std::min(area.width, area.height), colour);
    };
}

// The window's chrome round its client area: the caption strip on top with a line under it,
// narrow borders in the body's colour elsewhere; the outline (element 0) lies over it. The line
// keeps a row of the body's colour below it: the side edges are stretched from the rows under
// the strip, and filtering would smear a line that touched them down the whole window.
void WindowChrome(GuiPainter& p, const PaintRect& area, const PaintRect& all)
{
    BoxStyle body = Face(kWindow, kWindow, 0.0f);
    body.radius = kRadius + 1.0f;
    p.Box(area, body, all);
    BoxStyle title = body;
    title.fill = kTitle;
    title.openBottom = true;
    p.Box({area.x, area.y, area.width, float(kTitleHeight - 2)}, title,
          {all.x, all.y, all.width, float(kMargin + kTitleHeight - 2)});
    p.Fill({area.x, area.y + float(kTitleHeight - 2), area.width, 1.0f}, kLine);
}

// Buttons drawn on the right-hand end of an area as wide as the combo box: the cut keeps them in
// the right piece, whose height stretches with the box.
PaintRect RightEnd(const PaintRect& area)
{
    return {area.x + area.width - float(kDropButton), area.y, float(kDropButton), area.height};
}

Painter DropButton()
{
    return [](GuiPainter& p, const PaintRect& area, const PaintRect&) {
        const PaintRect button = RightEnd(area);
        p.Box({button.x + 3.0f, button.y + 3.0f, button.width - 6.0f, button.height - 6.0f}, Face(kFace, kLine));
    };
}

Painter DropArrow(float dy, const Rgba& colour)
{
    return [=](GuiPainter& p, const PaintRect& area, const PaintRect&) {
        Chevron(p, Centre(RightEnd(area)), 0.0f, dy, 8.0f, colour);
    };
}

// The tab strip's arrows: one box split in two halves, the pressed half (-1 left, 1 right, 0
// none) darker with an accent chevron.
Painter TabArrows(int pressed)
{
    return [pressed](GuiPainter& p, const PaintRect& area, const PaintRect&) {
        const PaintRect box{area.x + 1.0f, area.y + 2.0f, area.width - 2.0f, area.height - 4.0f};
        p.Box(box, Face(kFace, kLine));
        const float half = 0.5f * box.width;
        for (int side : {-1, 1}) {
            const PaintRect part{side < 0 ? box.x : box.x + half, box.y, half, box.height};
            if (side == pressed) {
                BoxStyle down = Face(kFacePressed, kLine);
                down.openLeft = side > 0;
                down.openRight = side < 0;
                p.Box(part, down);
            }
            Chevron(p, Centre(part), float(side), 0.0f, 7.0f, side == pressed ? kAccentDark : kIcon);
        }
        p.Fill({box.x + half - 0.5f, box.y + 3.0f, 1.0f, box.height - 6.0f}, kLine);
    };
}

// The check box picture is a 16-pixel box with room on its right, so its caption does not
// touch it.
constexpr int kCheckBox = 16;
constexpr int kCheckRoom = 4;

Painter CheckBox(bool on)
{
    return [on](GuiPainter& p, const PaintRect& area, const PaintRect&) {
        const PaintRect box{area.x + 0.5f, area.y + 0.5f, float(kCheckBox) - 1.0f, float(kCheckBox) - 1.0f};
        BoxStyle style = on ? Face(kAccent, kAccentDark) : Face(kField, kLineStrong);
        style.radius = 3.0f;
        p.Box(box, style);
        if (on) {
            p.Stroke({{box.x + 3.5f, box.y + 7.5f}, {box.x + 6.5f, box.y + 10.5f}, {box.x + 11.5f, box.y + 4.5f}}, 2.0f,
                     kField);
        }
    };
}

void FolderIcon(GuiPainter& p, const PaintRect& area, const PaintRect&)
{
    BoxStyle tab = Face(kAccentSoft, kAccent);
    tab.radius = 1.5f;
    p.Box({area.x + 2.0f, area.y + 3.0f, 6.0f, 4.0f}, tab);
    BoxStyle body = tab;
    body.radius = 2.0f;
    p.Box({area.x + 2.0f, area.y + 5.0f, area.width - 4.0f, area.height - 8.0f}, body);
}

void SliderKnob(GuiPainter& p, const PaintRect& area, const PaintRect&)
{
    p.Box({area.x + 0.5f, area.y + 0.5f, area.width - 1.0f, area.height - 1.0f}, Face(kField, kAccent, 1.5f));
    p.Fill({area.x + area.width * 0.5f - 0.5f, area.y + 5.0f, 1.0f, area.height - 10.0f}, kAccentSoft);
}

void RolloutMark(GuiPainter& p, const PaintRect& area, const PaintRect&) { p.Dot(Centre(area), 3.5f, kAccent); }

// ---- the table ----------------------------------------------------------------------------------

std::vector<SkinEntry> SkinLayout()
{
    using K = GuiSkinKind;
    const Cut none{};
    BoxStyle outline = Face(kClear, kLine);
    outline.radius = kRadius + 1.0f;
    BoxStyle thinFrame = Face(kClear, kLine);
    thinFrame.radius = 3.0f;
    BoxStyle selection = Face(kAccentSoft, kAccentSoft, 0.0f);
    selection.radius = 3.0f;
    BoxStyle panel = Face(kPanel, kLine);
    BoxStyle collector = Face(kCollector, kLine);
    collector.radius = 2.0f;
    BoxStyle tabOn = Face(kSheet, kLine);
    tabOn.openBottom = true;
    BoxStyle tabOff = Face(kTabIdle, kLine);
    tabOff.openBottom = true;
    BoxStyle thumb = Face(kThumb, kThumb, 0.0f);
    thumb.radius = 3.0f;
    BoxStyle thumbDragged = thumb;
    thumbDragged.fill = kAccent;
    BoxStyle track = Face(kTrack, kTrack, 0.0f);
    track.radius = 2.0f;
    BoxStyle filled = Face(kAccent, kAccent, 0.0f);
    filled.radius = 2.0f;
    BoxStyle dropFrame = thinFrame;
    dropFrame.border = kLineStrong;
    BoxStyle rollout = Face(kWindow, kLine);
    rollout.radius = 3.0f;

    const int bw = kWindowBorder;
    return {
        // 0-2: window outline, client area (its values are the client insets), chrome.
        {K::Frame, none, 14, 14, {6, 6, 6, 6}, Boxed(outline)},
        {K::Stretched, {bw, kTitleHeight, bw, bw}, 4, 4, none, Flat(kWindow)},
        {K::Frame, none, 2 * bw + 2, kTitleHeight + bw + 2, {bw, kTitleHeight, bw, bw}, WindowChrome},
        // 3-6: push button normal, under the pointer, focused, pressed (3 also frames labels).
        {K::HBarFilled, none, 16, kButtonHeight, {6, 0, 6, 0}, Boxed(Face(kFace, kLine))},
        {K::HBarFilled, none, 16, kButtonHeight, {6, 0, 6, 0}, Boxed(Face(kFaceHover, kLineStrong))},
        {K::HBarFilled, none, 16, kButtonHeight, {6, 0, 6, 0}, Boxed(Face(kFace, kAccent, 1.5f))},
        {K::HBarFilled, none, 16, kButtonHeight, {6, 0, 6, 0}, Boxed(Face(kFacePressed, kAccent))},
        // 7-9: slider track, its filled part up to the knob, the knob (its size is the knob's).
        {K::HBar, none, 8, 5, {3, 0, 3, 0}, Boxed(track)},
        {K::HBar, none, 8, 5, {3, 0, 3, 0}, Boxed(filled)},
        {K::Stretched, none, 12, 18, none, SliderKnob},
        // 10: not drawn by any widget.
        {K::Stretched, none, 2, 2, none, Nothing()},
        // 11: window button under the pointer (its caption is white).
        {K::HBarFilled, none, 16, kButtonHeight, {6, 0, 6, 0}, Boxed(Face(kAccent, kAccentDark))},
        // 12-16: horizontal scroll bar: track, thumb, thumb dragged, left and right arrows (the
        // arrow's width is the bar's end).
        {K::Stretched, none, 4, 4, none, Flat(kScrollTrack)},
        {K::HBarFilled, {0, 3, 0, 3}, 10, 10, {4, 0, 4, 0}, Boxed(thumb)},
        {K::HBarFilled, {0, 3, 0, 3}, 10, 10, {4, 0, 4, 0}, Boxed(thumbDragged)},
        {K::Stretched, none, 12, 16, none, ChevronIcon(-1, 0, kIcon)},
        {K::Stretched, none, 12, 16, none, ChevronIcon(1, 0, kIcon)},
        // 17-21: the vertical scroll bar likewise; the arrows' height is its end and width.
        {K::Stretched, none, 4, 4, none, Flat(kScrollTrack)},
        {K::VBarFilled, {3, 0, 3, 0}, 10, 10, {0, 4, 0, 4}, Boxed(thumb)},
        {K::VBarFilled, {3, 0, 3, 0}, 10, 10, {0, 4, 0, 4}, Boxed(thumbDragged)},
        {K::Stretched, none, 16, 12, none, ChevronIcon(0, -1, kIcon)},
        {K::Stretched, none, 16, 12, none, ChevronIcon(0, 1, kIcon)},
        // 22-24: list background, frame, selected row.
        {K::Stretched, none, 4, 4, none, Flat(kField)},
        {K::Frame, none, 10, 10, {4, 4, 4, 4}, Boxed(thinFrame)},
        {K::HBarFilled, {2, 0, 2, 0}, 10, 23, {4, 0, 4, 0}, Boxed(selection)},
        // 25-26: panel fill inside its border (its values are the client insets), frame.
        {K::Stretched, {5, 5, 5, 5}, 4, 4, none, Flat(kPanel)},
        {K::Frame, none, 12, 12, {5, 5, 5, 5}, Boxed(panel)},
        // 27-33: combo box field, drop button, its arrow closed and open; drop list
        // background, selected row, frame.
        {K::HBarFilled, none, 16, 24, {6, 0, 6, 0}, Boxed(Face(kField, kLine))},
        {K::HBarFilled, none, kDropButton + 4, 24, {2, 0, kDropButton, 0}, DropButton()},
        {K::HBarFilled, none, kDropButton + 4, 24, {2, 0, kDropButton, 0}, DropArrow(1, kIcon)},
        {K::HBarFilled, none, kDropButton + 4, 24, {2, 0, kDropButton, 0}, DropArrow(-1, kAccentDark)},
        {K::Stretched, none, 4, 4, none, Flat(kField)},
        {K::HBarFilled, {2, 0, 2, 0}, 10, 23, {4, 0, 4, 0}, Boxed(selection)},
        {K::Frame, none, 10, 10, {4, 4, 4, 4}, Boxed(dropFrame)},
        // 34-35: edit box background, frame.
        {K::Stretched, {1, 1, 1, 1}, 4, 4, none, Flat(kField)},
        {K::Frame, none, 10, 10, {4, 4, 4, 4}, Boxed(thinFrame)},
        // 36-42: tab page, strip with its base line, selected tab, other tabs, arrows (their
        // size is the strip's height and the arrows' width), left pressed, right pressed.
        {K::Stretched, none, 4, 4, none, Flat(kSheet)},
        {K::Stretched, none, 4, 22, none,
         [](GuiPainter& p, const PaintRect& area, const PaintRect& all) {
             p.Fill({all.x, area.y + area.height - 1.0f, all.width, 1.0f}, kLine);
         }},
        {K::HBarFilled, none, 16, 22, {6, 0, 6, 0}, Boxed(tabOn)},
        {K::HBarFilled, {1, 3, 1, 1}, 16, 22, {6, 0, 6, 0}, Boxed(tabOff)},
        {K::Stretched, none, 32, 22, none, TabArrows(0)},
        {K::Stretched, none, 32, 22, none, TabArrows(-1)},
        {K::Stretched, none, 32, 22, none, TabArrows(1)},
        // 43-46: rollout body fill (its values are the client insets below the header), frame,
        // header (its height is the header's), the header's mark.
        {K::Stretched, {4, 2, 4, 4}, 4, 4, none, Flat(kWindow)},
        {K::Frame, none, 10, 10, {4, 4, 4, 4}, Boxed(rollout)},
        {K::HBarFilled, none, 14, 20, {6, 0, 6, 0}, Boxed(Face(kHeader, kLine))},
        {K::Stretched, none, 20, 20, none, RolloutMark},
        // 47-48: rollout collector fill (its values are the client insets), frame.
        {K::Stretched, {3, 3, 3, 3}, 4, 4, none, Flat(kCollector)},
        {K::Frame, none, 8, 8, {3, 3, 3, 3}, Boxed(collector)},
        // 49-51: tree list folder collapsed, expanded, folder icon.
        {K::Stretched, none, 16, 16, none, ChevronIcon(1, 0, kIcon)},
        {K::Stretched, none, 16, 16, none, ChevronIcon(0, 1, kIcon)},
        {K::Stretched, none, 16, 16, none, FolderIcon},
        // 52-53: check box on, off (the size of 52 is the box's).
        {K::Stretched, none, kCheckBox + kCheckRoom, kCheckBox, none, CheckBox(true)},
        {K::Stretched, none, kCheckBox + kCheckRoom, kCheckBox, none, CheckBox(false)},
    };
}

// ---- packing, pieces, files ---------------------------------------------------------------------

struct Placed {
    int x, y;  // the area's top left corner in the picture (inside its margin)
};

// Rows of areas left to right, top to bottom, in table order.
bool Pack(const std::vector<SkinEntry>& layout, std::vector<Placed>& placed)
{
    int x = 0, y = 0, rowHeight = 0;
    for (const SkinEntry& entry : layout) {
        const int w = entry.width + 2 * kMargin + 1, h = entry.height + 2 * kMargin + 1;
        if (x + w > kGuiSkinTextureSize) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + h > kGuiSkinTextureSize) {
            return false;
        }
        placed.push_back({x + kMargin, y + kMargin});
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return true;
}

struct PieceRect {
    int x1, y1, x2, y2;
};

std::vector<PieceRect> Pieces(const SkinEntry& e, const Placed& at)
{
    const int x0 = at.x, y0 = at.y, x3 = at.x + e.width, y3 = at.y + e.height;
    const int x1 = x0 + e.cut.left, x2 = x3 - e.cut.right, y1 = y0 + e.cut.top, y2 = y3 - e.cut.bottom;
    switch (e.kind) {
    case GuiSkinKind::HBar:
    case GuiSkinKind::HBarFilled: return {{x0, y0, x1, y3}, {x1, y0, x2, y3}, {x2, y0, x3, y3}};
    case GuiSkinKind::VBar:
    case GuiSkinKind::VBarFilled: return {{x0, y0, x3, y1}, {x0, y1, x3, y2}, {x0, y2, x3, y3}};
    case GuiSkinKind::Frame:
        return {{x0, y0, x1, y1}, {x1, y0, x2, y1}, {x2, y0, x3, y1}, {x0, y1, x1, y2},
                {x2, y1, x3, y2}, {x0, y2, x1, y3}, {x1, y2, x2, y3}, {x2, y2, x3, y3}};
    default: return {{x0, y0, x3, y3}};
    }
}

std::string Describe(const std::vector<SkinEntry>& layout, const std::vector<Placed>& placed)
{
    std::string text = std::to_string(layout.size()) + "\n";
    char line[128];
    for (size_t i = 0; i < layout.size(); ++i) {
        const SkinEntry& e = layout[i];
        std::snprintf(line, sizeof line, "%d  %d %d  %d %d\n", int(e.kind), e.insets.left, e.insets.top, e.insets.right,
                      e.insets.bottom);
        text += line;
        for (const PieceRect& p : Pieces(e, placed[i])) {
            std::snprintf(line, sizeof line, "   %d %d  %d %d\n", p.x1, p.y1, p.x2, p.y2);
            text += line;
        }
    }
    return text;
}

}  // namespace

bool WriteGuiSkin(const DemoSink& write)
{
    const std::vector<SkinEntry> layout = SkinLayout();
    std::vector<Placed> placed;
    if (layout.size() != size_t(kGuiSkinElementCount) || !Pack(layout, placed)) {
        std::fprintf(stderr, "scenic-mkdata: the skin's layout does not fit its picture\n");
        return false;
    }
    DemoImage picture(kGuiSkinTextureSize, kGuiSkinTextureSize, kClear);
    GuiPainter painter(picture);
    for (size_t i = 0; i < layout.size(); ++i) {
        const SkinEntry& e = layout[i];
        const PaintRect area{float(placed[i].x), float(placed[i].y), float(e.width), float(e.height)};
        const PaintRect all{area.x - kMargin, area.y - kMargin, area.width + 2 * kMargin, area.height + 2 * kMargin};
        e.paint(painter, area, all);
    }
    const std::string text = Describe(layout, placed);
    return write("GUI/gui_skin.tga", picture.Tga()) &&
           write("GUI/Skin.txt", std::vector<uint8_t>(text.begin(), text.end()));
}
