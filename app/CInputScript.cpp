/*
 * Parses an input script, one command per line, into a TInputScript. Each line is split into
 * blank-separated words, stopping at a word that starts with "#". Blank and comment-only lines are
 * skipped but still counted. The first word picks an entry in kCommands, whose reader checks the
 * arguments and fills a TScriptCommand. The first refusal stops parsing and is returned with its
 * line number. Readers share helpers for argument counts, bounded numbers, key combinations and
 * quoting words in reasons.
 */
#include "app/CInputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>

#include "app/ScriptKeyNames.h"

namespace {

using Kind = TScriptCommand::Kind;
using Words = std::vector<std::string_view>;

// Words quoted in reasons are cut here: a reason is read by a person, on one line.
constexpr size_t kLongestQuotedWord = 60;

// Only space and tab separate words, so any other control byte stays inside a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsPrintable(char c) { return c >= 0x20 && c < 0x7F; }

// One line taken apart: the command word, the words after it up to a comment, and everything
// after the blank that ends the command word, as written (the text `type` types).
struct ScriptLine {
    // All three views point into the script bytes, which must outlive the line.
    std::string_view command;
    Words args;
    std::string_view written;
};

// The line's words up to the first that begins with "#".
Words SplitWords(std::string_view text)
{
    // "#" starts a comment only at the start of a word. So "click ok # note" gives {"click",
    // "ok"}, while "a#b" is a single word.
    Words words;
    size_t at = 0;
    for (;;) {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        if (at == text.size() || text[at] == '#') {
            return words;
        }
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        words.push_back(text.substr(at, end - at));
        at = end;
    }
}

ScriptLine TakeApart(std::string_view text, const Words& words)
{
    ScriptLine line;
    line.command = words.front();
    line.args.assign(words.begin() + 1, words.end());
    // The offset is found by pointer difference, which works because every word is a view into
    // `text`.
    const size_t commandEnd = size_t(line.command.data() - text.data()) + line.command.size();
    // Exactly one blank after the command is dropped. "type  hi # x" gives " hi # x": the second
    // blank and the "#" part are kept, because type types them.
    line.written = commandEnd < text.size() ? text.substr(commandEnd + 1) : std::string_view();
    return line;
}

// The arguments from `first` on, with the blanks between them as written: a path.
std::string_view Rest(const ScriptLine& line, size_t first)
{
    if (first >= line.args.size()) {
        return {};
    }
    // Spans from the first word's start to the last word's end. So the args "my" and "shot.png"
    // written two blanks apart give "my  shot.png", with the outer blanks and the comment left
    // out.
    const char* begin = line.args[first].data();
    const char* end = line.args.back().data() + line.args.back().size();
    return {begin, size_t(end - begin)};
}

// A word as a reason shows it: quoted, cut when long, with control bytes made visible.
std::string Quoted(std::string_view word)
{
    std::string shown = "\"";
    for (const char c : word.substr(0, kLongestQuotedWord)) {
        // Example: a word holding a tab shows as "a?b", and a word longer than 60 bytes is cut to
        // 60 and ends in "...".
        shown.push_back(IsPrintable(c) ? c : '?');
    }
    return shown + (word.size() > kLongestQuotedWord ? "...\"" : "\"");
}

Refusal Fault(const ScriptLine& line, const std::string& what)
{
    // Every reader's reason starts with its command word, as in "wait: bad number ...".
    return Refuse(std::string(line.command) + ": " + what);
}

// The arguments are exactly those `names` name: the first missing one is named, an extra one shown.
std::optional<Refusal> ExpectArgs(const ScriptLine& line, std::initializer_list<const char*> names)
{
    if (line.args.size() < names.size()) {
        // Indexing the names by the number of arguments given names the first missing one. For
        // example, "move 10" gives "move: missing Y".
        return Fault(line, std::string("missing ") + names.begin()[line.args.size()]);
    }
    if (line.args.size() > names.size()) {
        return Fault(line, "unexpected " + Quoted(line.args[names.size()]));
    }
    return std::nullopt;
}

Parsed<int> ReadNumber(const ScriptLine& line, std::string_view word, int lowest, int highest)
{
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    // The whole word must parse as decimal, and the range is inclusive. "12x", "+5" and " 5" are
    // refused, "-3" is read as negative, and a value too large for int is refused the same way.
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        return Fault(line, "bad number " + Quoted(word) + " (" + std::to_string(lowest) + " to " +
                               std::to_string(highest) + ")");
    }
    return value;
}

// "ctrl+shift+s": the keys in the order they are pressed.
Parsed<std::vector<int>> ReadCombo(const ScriptLine& line, std::string_view combo)
{
    std::vector<int> keys;
    size_t start = 0;
    for (;;) {
        const size_t plus = combo.find('+', start);
        // At the last name, npos as the length takes the rest of the combo.
        const std::string_view name = combo.substr(start, plus == std::string_view::npos ? plus : plus - start);
        // Since "+" is the separator, "ctrl+" and "ctrl++s" both contain an empty name, and the
        // plus key cannot be named in a combo.
        if (name.empty()) {
            return Fault(line, Quoted(combo) + " has an empty key name");
        }
        const int code = KeyCodeFromScriptName(name);
        // KeyCodeFromScriptName gives 0 for a name it does not know.
        if (code == 0) {
            return Fault(line, "unknown key " + Quoted(name));
        }
        if (std::find(keys.begin(), keys.end(), code) != keys.end()) {
            return Fault(line, Quoted(combo) + " names one key twice");
        }
        keys.push_back(code);
        if (plus == std::string_view::npos) {
            return keys;
        }
        start = plus + 1;
    }
}

bool EndsWithPng(std::string_view path)
{
    constexpr std::string_view kPng = ".png";
    // Only the path's last four bytes are lowered, so "Shot.PNG" passes. The path must be longer
    // than ".png" itself, so a bare ".png" is refused.
    return path.size() > kPng.size() &&
           std::equal(kPng.begin(), kPng.end(), path.end() - kPng.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// ---- one reader per kind of line ----------------------------------------------------------

using Reader = Parsed<TScriptCommand> (*)(const ScriptLine& line, TScriptCommand command);

Parsed<TScriptCommand> ReadNothing(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {})) {
        return *wrong;
    }
    return command;
}

Parsed<TScriptCommand> ReadWait(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the number of frames"})) {
        return *wrong;
    }
    // Zero frames is allowed here; hold needs at least one.
    Parsed<int> frames = ReadNumber(line, line.args[0], 0, kMaxScriptFrames);
    if (!frames) {
        return Refuse(frames.Reason());
    }
    command.frames = *frames;
    return command;
}

Parsed<TScriptCommand> ReadWidget(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the widget's name"})) {
        return *wrong;
    }
    command.text = line.args[0];
    return command;
}

Parsed<TScriptCommand> ReadChoice(const ScriptLine& line, TScriptCommand command)
{
    if (line.args.empty()) {
        return Fault(line, "missing the widget's name");
    }
    command.text = line.args[0];
    // Everything after the widget name is the entry, blanks included, so choose never refuses
    // extra words.
    command.item = Rest(line, 1);
    if (command.item.empty()) {
        return Fault(line, "missing the entry to choose");
    }
    return command;
}

Parsed<TScriptCommand> ReadMove(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"X", "Y"})) {
        return *wrong;
    }
    // Pointer positions are 16-bit, as the desktop's mouse messages carry them.
    Parsed<int> x = ReadNumber(line, line.args[0], -32768, 32767);
    Parsed<int> y = ReadNumber(line, line.args[1], -32768, 32767);
    // Both numbers are read before either is reported; when both are bad, X's reason is the one
    // returned.
    if (!x || !y) {
        return Refuse(!x ? x.Reason() : y.Reason());
    }
    command.x = *x;
    command.y = *y;
    return command;
}

Parsed<TScriptCommand> ReadButton(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the button (left or right)"})) {
        return *wrong;
    }
    if (line.args[0] != "left" && line.args[0] != "right") {
        return Fault(line, "bad button " + Quoted(line.args[0]) + " (left or right)");
    }
    // Left is button 0 and right is button 1, the MouseButton indices.
    command.button = line.args[0] == "left" ? 0 : 1;
    return command;
}

Parsed<TScriptCommand> ReadKeys(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the keys"})) {
        return *wrong;
    }
    Parsed<std::vector<int>> keys = ReadCombo(line, line.args[0]);
    if (!keys) {
        return Refuse(keys.Reason());
    }
    command.keys = std::move(*keys);
    return command;
}

Parsed<TScriptCommand> ReadHold(const ScriptLine& line, TScriptCommand command)
{
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the keys", "the number of frames"})) {
        return *wrong;
    }
    Parsed<std::vector<int>> keys = ReadCombo(line, line.args[0]);
    if (!keys) {
        return Refuse(keys.Reason());
    }
    Parsed<int> frames = ReadNumber(line, line.args[1], 1, kMaxScriptFrames);
    if (!frames) {
        return Refuse(frames.Reason());
    }
    command.keys = std::move(*keys);
    command.frames = *frames;
    return command;
}

Parsed<TScriptCommand> ReadType(const ScriptLine& line, TScriptCommand command)
{
    // Uses the text as written rather than the words, so blanks, repeated blanks and "#" are typed
    // too. A tab is refused below as unprintable.
    if (line.written.empty()) {
        return Fault(line, "missing the text");
    }
    // The engine's font and texts are plain ASCII: anything else would vanish on the way in.
    if (!std::all_of(line.written.begin(), line.written.end(), IsPrintable)) {
        return Fault(line, "only printable ASCII can be typed");
    }
    command.text = line.written;
    return command;
}

Parsed<TScriptCommand> ReadConfirm(const ScriptLine& line, TScriptCommand command)
{
    // The first argument is already known to be "confirm", and exactly one answer word must follow
    // it.
    if (std::optional<Refusal> wrong = ExpectArgs(line, {"the kind", "the answer (yes, no or cancel)"})) {
        return *wrong;
    }
    const std::string_view word = line.args[1];
    if (word == "yes") {
        command.answer = platform::Answer::Yes;
    } else if (word == "no") {
        command.answer = platform::Answer::No;
    } else if (word == "cancel") {
        command.answer = platform::Answer::Cancel;
    } else {
        return Fault(line, "bad answer " + Quoted(word) + " (yes, no or cancel)");
    }
    command.answerKind = platform::DialogAnswer::Kind::Confirm;
    return command;
}

Parsed<TScriptCommand> ReadAnswer(const ScriptLine& line, TScriptCommand command)
{
    if (line.args.empty()) {
        return Fault(line, "missing the kind (open, save or confirm)");
    }
    const std::string_view kind = line.args[0];
    if (kind == "confirm") {
        return ReadConfirm(line, std::move(command));
    }
    if (kind != "open" && kind != "save") {
        return Fault(line, "bad kind " + Quoted(kind) + " (open, save or confirm)");
    }
    // The path may contain blanks. It runs from the second word to the last.
    command.text = Rest(line, 1);
    if (command.text.empty()) {
        return Fault(line, "missing the path");
    }
    command.answerKind = kind == "open" ? platform::DialogAnswer::Kind::Open : platform::DialogAnswer::Kind::Save;
    return command;
}

Parsed<TScriptCommand> ReadShot(const ScriptLine& line, TScriptCommand command)
{
    // All the words after "shot" make up one file name.
    command.text = Rest(line, 0);
    if (command.text.empty()) {
        return Fault(line, "missing the picture's file name");
    }
    if (!EndsWithPng(command.text)) {
        return Fault(line, Quoted(command.text) + " is not a .png file");
    }
    return command;
}

struct CommandEntry {
    std::string_view word;
    Kind kind;
    Reader read;
};

// Looked up by exact, case-sensitive match on the command word, so "Wait" is an unknown command.
constexpr CommandEntry kCommands[] = {
    {"wait", Kind::Wait, ReadWait},
    {"click", Kind::Click, ReadWidget},
    {"rclick", Kind::RightClick, ReadWidget},
    {"dclick", Kind::DoubleClick, ReadWidget},
    {"choose", Kind::Choose, ReadChoice},
    {"move", Kind::Move, ReadMove},
    {"down", Kind::Down, ReadButton},
    {"up", Kind::Up, ReadButton},
    {"key", Kind::Key, ReadKeys},
    {"hold", Kind::Hold, ReadHold},
    {"type", Kind::Type, ReadType},
    {"answer", Kind::Answer, ReadAnswer},
    {"shot", Kind::Shot, ReadShot},
    {"quit", Kind::Quit, ReadNothing},
};

Parsed<TScriptCommand> ReadCommand(const ScriptLine& line, int number)
{
    const auto* entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&line](const CommandEntry& e) { return e.word == line.command; });
    if (entry == std::end(kCommands)) {
        // This reason has no command prefix, because the command word itself is what is wrong.
        return Refuse("unknown command " + Quoted(line.command));
    }
    TScriptCommand command;
    command.kind = entry->kind;
    command.line = number;
    return entry->read(line, std::move(command));
}

}  // namespace

Parsed<TInputScript> ReadInputScript(ByteSpan bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TInputScript script;
    int number = 0;
    // An input ending without a newline still has its last line read, and a final newline adds no
    // empty line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view lineText = text.substr(start, end - start);
        start = end + 1;
        // Every line is counted, blank ones included, so the numbers in reasons match the script's
        // line numbers.
        ++number;
        // Drops the carriage return of CRLF files. Otherwise it would join the last word and break
        // number parsing and the .png check.
        if (!lineText.empty() && lineText.back() == '\r') {
            lineText.remove_suffix(1);
        }
        const Words words = SplitWords(lineText);
        if (words.empty()) {
            continue;
        }
        Parsed<TScriptCommand> command = ReadCommand(TakeApart(lineText, words), number);
        if (!command) {
            // Stops at the first bad line and returns no partial script.
            return Refuse("line " + std::to_string(number) + ": " + command.Reason());
        }
        script.commands.push_back(std::move(*command));
    }
    return script;
}
