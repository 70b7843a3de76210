/*
 * Parses the words of a window or rollout description into a TGuiDescription. ReadFile takes
 * top-level entries while the next word is their class's keyword. Each entry is read by ReadEntry
 * as a name, four numbers, the class's own fields and a quoted caption; container classes add a
 * block of child entries, read by the same ReadEntry. The first fault stops everything: Fail
 * stores "line N: reason" in failure_ and returns false up the chain. Unknown words inside a block
 * are kept as skipped rather than refused.
 */
#include "gui/GuiDescriptionFile.h"

#include <map>
#include <string_view>
#include <utility>

#include "gui/GuiDescriptionTokens.h"

namespace {

// The screen the files' coordinates are written for.

struct TClassKeyword {
    TGuiWidgetClass widgetClass;
    const char* keyword;
};

// One table serves both ways: FindBlockEntryClass turns a word into a class, and GuiWidgetKeyword
// turns a class into its word.
constexpr TClassKeyword kClassKeywords[] = {
    {TGuiWidgetClass::Window, "Window"},
    {TGuiWidgetClass::Static, "Static"},
    {TGuiWidgetClass::Button, "Button"},
    {TGuiWidgetClass::WinButton, "WinButton"},
    {TGuiWidgetClass::CheckBox, "CheckBox"},
    {TGuiWidgetClass::Slider, "Slider"},
    {TGuiWidgetClass::ScrollBar, "ScrollBar"},
    {TGuiWidgetClass::ListBox, "ListBox"},
    {TGuiWidgetClass::TreeList, "TreeList"},
    {TGuiWidgetClass::ComboBox, "ComboBox"},
    {TGuiWidgetClass::EditBox, "EditBox"},
    {TGuiWidgetClass::TabControl, "TabControl"},
    {TGuiWidgetClass::Panel, "Panel"},
    {TGuiWidgetClass::Rollout, "Rollout"},
    {TGuiWidgetClass::RolloutCollector, "RolloutCollector"},
};

// The classes a block may hold: every one but Window, which only begins a window file.
bool FindBlockEntryClass(std::string_view word, TGuiWidgetClass& widgetClass)
{
    for (const TClassKeyword& entry : kClassKeywords) {
        if (entry.widgetClass != TGuiWidgetClass::Window && word == entry.keyword) {
            widgetClass = entry.widgetClass;
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class CGuiDescriptionParser {
public:
    explicit CGuiDescriptionParser(ByteSpan bytes) : words_(bytes) {}

    Parsed<TGuiDescription> ReadFile(TGuiWidgetClass topLevelClass);

private:
    bool ReadEntry(TGuiWidgetDescription& widget, int blockDepth);
    bool ReadName(TGuiWidgetDescription& widget);
    bool ReadRect(TGuiWidgetDescription& widget);
    bool ReadClassFields(TGuiWidgetDescription& widget);
    bool ReadModeInRange(TGuiWidgetDescription& widget, int32_t last, const char* range);
    bool ReadBlock(TGuiWidgetDescription& owner, int depth);
    bool ReadFloat(const TGuiWidgetDescription& widget, const char* field, float& value);
    bool ReadInteger(const TGuiWidgetDescription& widget, const char* field, int32_t& value, int* line = nullptr);
    bool ReadQuoted(const TGuiWidgetDescription& widget, const char* what, std::string& text);
    // The next word of an entry; the end of the file there refuses it.
    bool ReadEntryWord(const TGuiWidgetDescription& widget, TGuiWord& word);

    bool Fail(int line, const std::string& reason);
    bool FailAtEnd(int line, const std::string& reason);

    CGuiDescriptionTokens words_;
    TGuiDescription description_;
    // Every name read so far, with its line, across all levels, so a name must be unique in the
    // whole file and not just in its block.
    std::map<std::string, int> nameLines_;
    // Only the latest fault is kept; since parsing stops at the first one, that is the one
    // reported.
    std::string failure_;
};

Parsed<TGuiDescription> CGuiDescriptionParser::ReadFile(TGuiWidgetClass topLevelClass)
{
    const std::string_view keyword = GuiWidgetKeyword(topLevelClass);
    TGuiWord word;
    // Reading stops at the end of the words or at the first word that is not the keyword, and that
    // word is not read further. An empty file gives a description with no widgets.
    while (words_.Next(word) && word.text == keyword) {
        TGuiWidgetDescription widget;
        widget.widgetClass = topLevelClass;
        widget.line = word.line;
        if (!ReadEntry(widget, 1)) {
            return Refuse(failure_);
        }
        description_.widgets.push_back(std::move(widget));
    }
    // A false Next is either the end of the file or a refused word; only the second fails the
    // file.
    if (words_.Failed()) {
        return Refuse(words_.Failure());
    }
    return std::move(description_);
}

bool CGuiDescriptionParser::ReadEntry(TGuiWidgetDescription& widget, int blockDepth)
{
    if (!ReadName(widget) || !ReadRect(widget) || !ReadClassFields(widget) ||
        !ReadQuoted(widget, "caption", widget.caption)) {
        return false;
    }
    // Only container classes read a block, and they pass on the depth at which their block stands.
    return !widget.HasBlock() || ReadBlock(widget, blockDepth);
}

bool CGuiDescriptionParser::ReadName(TGuiWidgetDescription& widget)
{
    TGuiWord word;
    if (!words_.Next(word)) {
        return FailAtEnd(widget.line,
                         std::string("the file ends inside a ") + GuiWidgetKeyword(widget.widgetClass) + " entry");
    }
    if (word.text.size() > kGuiMaxNameLength) {
        return Fail(word.line, "a name longer than " + std::to_string(kGuiMaxNameLength) + " characters");
    }
    auto [known, added] = nameLines_.emplace(word.text, word.line);
    if (!added) {
        return Fail(word.line,
                    "the name " + Quoted(word.text) + " is already used on line " + std::to_string(known->second));
    }
    widget.name = std::move(word.text);
    return true;
}

bool CGuiDescriptionParser::ReadRect(TGuiWidgetDescription& widget)
{
    // The four numbers come in the order x, y, width, height, and each missing or bad one names
    // its field.
    return ReadFloat(widget, "x", widget.rect.x) && ReadFloat(widget, "y", widget.rect.y) &&
           ReadFloat(widget, "width", widget.rect.width) && ReadFloat(widget, "height", widget.rect.height);
}

// The fields between the rectangle and the caption, which only three classes have. Flags are
// integers of which only 1 means true.
bool CGuiDescriptionParser::ReadClassFields(TGuiWidgetDescription& widget)
{
    int32_t flag = 0;
    switch (widget.widgetClass) {
    case TGuiWidgetClass::Static:
        if (!ReadInteger(widget, "centred", flag)) {
            return false;
        }
        widget.centred = flag == 1;
        if (!ReadInteger(widget, "framed", flag)) {
            return false;
        }
        widget.framed = flag == 1;
        if (!ReadInteger(widget, "hasImage", flag)) {
            return false;
        }
        widget.hasImage = flag == 1;
        // The image name is read only when hasImage is 1; otherwise the next word is the caption.
        return !widget.hasImage || ReadQuoted(widget, "image name", widget.image);
    case TGuiWidgetClass::Button:
        if (!ReadInteger(widget, "centred", flag)) {
            return false;
        }
        widget.centred = flag == 1;
        if (!ReadModeInRange(widget, kGuiButtonToggleImage, "0 to 3")) {
            return false;
        }
        // Only the two image modes read an image name before the caption.
        if (widget.mode == kGuiButtonImage || widget.mode == kGuiButtonToggleImage) {
            return ReadQuoted(widget, "image name", widget.image);
        }
        return true;
    case TGuiWidgetClass::ScrollBar: return ReadModeInRange(widget, kGuiScrollBarVertical, "0 or 1");
    // Other classes have no fields here, so their caption follows the rectangle.
    default: return true;
    }
}

// A mode the widget does not have would draw nothing, or (for a scroll bar) leave its arrows
// unsized: refused rather than handed on.
bool CGuiDescriptionParser::ReadModeInRange(TGuiWidgetDescription& widget, int32_t last, const char* range)
{
    int line = 0;
    // The mode's own line is kept so the fault points at the number and not the entry. A Button
    // "ok" with mode -1 fails as: the mode of Button "ok" is -1, not 0 to 3.
    if (!ReadInteger(widget, "mode", widget.mode, &line)) {
        return false;
    }
    if (widget.mode < 0 || widget.mode > last) {
        return Fail(line, std::string("the mode of ") + GuiWidgetKeyword(widget.widgetClass) + " " +
                              Quoted(widget.name) + " is " + std::to_string(widget.mode) + ", not " + range);
    }
    return true;
}

// "begin", entries, "end". A missing "begin" is refused: taking the word that stands there as
// the block's opening would lose it, and with it whatever entry it begins.
bool CGuiDescriptionParser::ReadBlock(TGuiWidgetDescription& owner, int depth)
{
    TGuiWord word;
    if (!words_.Next(word)) {
        return FailAtEnd(words_.Line(), "the file ends before the block of " + Quoted(owner.name));
    }
    if (word.text != "begin") {
        return Fail(word.line,
                    "\"begin\" expected after the caption of " + Quoted(owner.name) + ", found " + Quoted(word.text));
    }
    // A top-level entry's block is depth 1 and each nested block one more; the depth is checked
    // only once "begin" is found.
    if (depth > kGuiMaxBlockDepth) {
        return Fail(word.line, "blocks nested deeper than " + std::to_string(kGuiMaxBlockDepth));
    }
    const int beginLine = word.line;
    while (words_.Next(word)) {
        if (word.text == "end") {
            return true;
        }
        TGuiWidgetDescription child;
        if (!FindBlockEntryClass(word.text, child.widgetClass)) {
            // Only the unknown word itself is skipped, with its line; the words after it are read
            // as the block's next entries in turn.
            description_.skipped.push_back({std::move(word.text), word.line});
            continue;
        }
        child.line = word.line;
        // A child's fault ends the whole file, not just this block.
        if (!ReadEntry(child, depth + 1)) {
            return false;
        }
        owner.children.push_back(std::move(child));
    }
    // The fault points at the line of "begin", where the unclosed block opened.
    return FailAtEnd(beginLine, "the file ends inside the block of " + Quoted(owner.name) + " (no \"end\")");
}

bool CGuiDescriptionParser::ReadFloat(const TGuiWidgetDescription& widget, const char* field, float& value)
{
    TGuiWord word;
    if (!ReadEntryWord(widget, word)) {
        return false;
    }
    if (!ParseGuiFloat(word.text, value)) {
        return Fail(word.line,
                    Quoted(word.text) + " is not a number (the " + field + " of " + Quoted(widget.name) + ")");
    }
    return true;
}

bool CGuiDescriptionParser::ReadInteger(const TGuiWidgetDescription& widget, const char* field, int32_t& value,
                                        int* line)
{
    TGuiWord word;
    if (!ReadEntryWord(widget, word)) {
        return false;
    }
    if (line) {
        *line = word.line;
    }
    if (!ParseGuiInteger(word.text, value)) {
        return Fail(word.line,
                    Quoted(word.text) + " is not a whole number (the " + field + " of " + Quoted(widget.name) + ")");
    }
    return true;
}

// Words joined with one blank until the text so far ends in a double quote; the text is what lies
// between the first and last character. A lone '"' opens the text without closing it.
bool CGuiDescriptionParser::ReadQuoted(const TGuiWidgetDescription& widget, const char* what, std::string& text)
{
    TGuiWord word;
    if (!ReadEntryWord(widget, word)) {
        return false;
    }
    const std::string owner = std::string(what) + " of " + Quoted(widget.name);
    // The words "Save and as" join to "Save as" and give Save as; the single word "" closes at
    // once and gives empty text.
    if (word.text.front() != '"') {
        return Fail(word.line, "the " + owner + " must begin with a double quote, found " + Quoted(word.text));
    }
    const int openingLine = word.line;
    std::string joined = std::move(word.text);
    // The size test keeps a lone double quote, which both begins and ends with one, from counting
    // as closed.
    while (joined.size() < 2 || joined.back() != '"') {
        if (!words_.Next(word)) {
            return FailAtEnd(openingLine, "the file ends inside the " + owner);
        }
        // Whatever separated the words in the file, one blank joins them here.
        joined += ' ';
        joined += word.text;
        // The limit counts the joined text with its quotes and is checked as each further word is
        // added.
        if (joined.size() > kGuiMaxCaptionLength) {
            return Fail(openingLine, "the " + owner + " is longer than " + std::to_string(kGuiMaxCaptionLength) +
                                         " characters with its quotes");
        }
    }
    text = joined.substr(1, joined.size() - 2);
    return true;
}

bool CGuiDescriptionParser::ReadEntryWord(const TGuiWidgetDescription& widget, TGuiWord& word)
{
    if (words_.Next(word)) {
        return true;
    }
    // The fault names the entry's first line, not the line where the file ended.
    return FailAtEnd(widget.line, std::string("the file ends inside the ") + GuiWidgetKeyword(widget.widgetClass) +
                                      " entry " + Quoted(widget.name));
}

bool CGuiDescriptionParser::Fail(int line, const std::string& reason)
{
    // Returns false so a caller can store the fault and refuse in one statement.
    failure_ = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// The end of the words is either the end of the file or a word the tokens refused; the latter is
// the better reason.
bool CGuiDescriptionParser::FailAtEnd(int line, const std::string& reason)
{
    if (words_.Failed()) {
        failure_ = words_.Failure();
        return false;
    }
    return Fail(line, reason);
}

}  // namespace

const char* GuiWidgetKeyword(TGuiWidgetClass widgetClass)
{
    // A class not in the table gives an empty keyword.
    for (const TClassKeyword& entry : kClassKeywords) {
        if (entry.widgetClass == widgetClass) {
            return entry.keyword;
        }
    }
    return "";
}

bool TGuiWidgetDescription::HasBlock() const
{
    // These four classes carry a block of child entries after their caption.
    return widgetClass == TGuiWidgetClass::Window || widgetClass == TGuiWidgetClass::Panel ||
           widgetClass == TGuiWidgetClass::Rollout || widgetClass == TGuiWidgetClass::RolloutCollector;
}

Parsed<TGuiDescription> ReadGuiWindowFile(ByteSpan bytes)
{
    // Each call builds its own parser, so names and skipped words never carry over between files.
    return CGuiDescriptionParser(bytes).ReadFile(TGuiWidgetClass::Window);
}

Parsed<TGuiDescription> ReadGuiRolloutFile(ByteSpan bytes)
{
    // Rollout files are read like window files, with RolloutCollector as their top-level keyword.
    return CGuiDescriptionParser(bytes).ReadFile(TGuiWidgetClass::RolloutCollector);
}
