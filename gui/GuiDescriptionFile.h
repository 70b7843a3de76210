#pragma once
// GUI description files: the text that lays out the editors' windows and the node panels as
// trees of widgets. Two kinds share one grammar:
//
//   window file:   Window NAME X Y WIDTH HEIGHT "caption" begin ... end   (one or more)
//   rollout file:  RolloutCollector NAME X Y WIDTH HEIGHT "caption" begin ... end
//
// and inside a block, entries of the form KEYWORD NAME X Y WIDTH HEIGHT [fields] "caption", where
// Panel, Rollout and RolloutCollector entries carry a block of their own. The reader only
// describes; the GUI root walks the result to make the widgets. Reading stops at the first word
// after a top-level entry that does not start another one, so that notes may follow the last
// block.
//
// A bad file is refused as a whole with "line N: reason": a word or caption longer than 255
// characters, a caption or block the file ends inside, a field that is not a number, a mode the
// widget does not have, a block where none begins, blocks nested too deep, or a name given twice
// (every lookup of the GUI finds the first widget of a name, so a second one could never be
// reached and its fields would land on the first).

#include <cstdint>
#include <string>
#include <vector>

#include "gui/GuiRect.h"
#include "platform/Parsed.h"

// Blocks inside blocks, the top-level entry's own block counting as the first. The editors' files
// nest a handful deep; the limit keeps a hostile file from exhausting the stack.
constexpr int kGuiMaxBlockDepth = 32;

// What an entry makes; the names are the files' keywords.
enum class TGuiWidgetClass {
    Window,
    Static,
    Button,
    WinButton,
    CheckBox,
    Slider,
    ScrollBar,
    ListBox,
    TreeList,
    ComboBox,
    EditBox,
    TabControl,
    Panel,
    Rollout,
    RolloutCollector,
};

// The keyword an entry of this class begins with ("Static", "RolloutCollector", ...).
const char* GuiWidgetKeyword(TGuiWidgetClass widgetClass);

// Button kinds (`mode` of a Button entry).
enum TGuiButtonMode : int32_t {
    kGuiButtonPush = 0,
    kGuiButtonImage = 1,
    kGuiButtonToggle = 2,
    kGuiButtonToggleImage = 3,
};

// Scroll-bar orientations (`mode` of a ScrollBar entry).
enum TGuiScrollBarMode : int32_t {
    kGuiScrollBarHorizontal = 0,
    kGuiScrollBarVertical = 1,
};

// One described widget. Fields a class has no use for keep their initial values.
struct TGuiWidgetDescription {
    TGuiWidgetClass widgetClass = TGuiWidgetClass::Static;
    std::string name;
    TGuiRect rect;
    std::string caption;  // without its quotes; runs of blanks inside it read as one blank
    // Static and Button: the caption is centred.
    bool centred = false;
    // Static only.
    bool framed = false;
    bool hasImage = false;
    // Button: a TGuiButtonMode; ScrollBar: a TGuiScrollBarMode.
    int32_t mode = 0;
    // The texture file named in quotes by a Static with an image or an image Button (modes 1 and
    // 3); empty otherwise.
    std::string image;
    // The entries of the block of a Window, Panel, Rollout or RolloutCollector, in file order
    // (later ones lie on top).
    std::vector<TGuiWidgetDescription> children;
    int line = 0;  // of the entry's keyword

    bool HasBlock() const;
    bool operator==(const TGuiWidgetDescription&) const = default;
};

// A word standing where an entry's keyword belongs that is none, passed over as the format says;
// kept so the caller can tell an author about a misspelt keyword.
struct TGuiSkippedWord {
    std::string text;
    int line = 0;

    bool operator==(const TGuiSkippedWord&) const = default;
};

struct TGuiDescription {
    // The windows of a window file, or the rollout collectors of a rollout file, in file order.
    std::vector<TGuiWidgetDescription> widgets;
    std::vector<TGuiSkippedWord> skipped;
};

// A file whose first word does not begin a top-level entry describes nothing and is not refused.
Parsed<TGuiDescription> ReadGuiWindowFile(ByteSpan bytes);
Parsed<TGuiDescription> ReadGuiRolloutFile(ByteSpan bytes);
