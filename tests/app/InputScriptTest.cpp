// Input scripts as people write them: every command with its arguments, comments, blank lines
// and line numbers; the key names they use; and each kind of wrong line with the reason it gets.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Accepted.h"
#include "app/CInputScript.h"
#include "app/ScriptKeyNames.h"
#include "platform/KeyCodes.h"

using Kind = TScriptCommand::Kind;
using platform::Answer;
using AnswerKind = platform::DialogAnswer::Kind;

// Lets gtest print a TScriptCommand field by field, so a failed vector comparison shows which
// field differs.
void PrintTo(const TScriptCommand& c, std::ostream* out)
{
    *out << "\n  line " << c.line << " kind " << int(c.kind) << " frames " << c.frames << " at " << c.x << "," << c.y
         << " button " << c.button << " keys";
    for (const int key : c.keys) {
        *out << " " << key;
    }
    *out << " text \"" << c.text << "\" answer " << int(c.answerKind) << "/" << int(c.answer);
}

namespace {

// An expected command: its kind and line, then what it carries.
class Command {
public:
    // Starts from a default TScriptCommand, so any field left unset must equal the parser's
    // default for the comparison to pass.
    Command(Kind kind, int line)
    {
        command_.kind = kind;
        command_.line = line;
    }
    Command& Frames(int frames)
    {
        command_.frames = frames;
        return *this;
    }
    Command& At(int x, int y)
    {
        command_.x = x;
        command_.y = y;
        return *this;
    }
    Command& Button(int button)
    {
        command_.button = button;
        return *this;
    }
    Command& Keys(std::vector<int> keys)
    {
        command_.keys = std::move(keys);
        return *this;
    }
    Command& Text(const char* text)
    {
        command_.text = text;
        return *this;
    }
    Command& Answers(AnswerKind kind, Answer answer = Answer::Cancel)
    {
        command_.answerKind = kind;
        command_.answer = answer;
        return *this;
    }
    // The implicit conversion lets a braced list of Commands build a std::vector<TScriptCommand>.
    operator TScriptCommand() const { return command_; }

private:
    TScriptCommand command_;
};

// Parses the text as raw bytes, as the script would be read from a file.
Parsed<TInputScript> Read(const std::string& text) { return ReadInputScript(BytesOf(text)); }

TEST(InputScript, ReadsEveryCommandWithItsArgumentsAndLine)
{
    const std::string text =
        "# Saving a scene under a new name\r\n"
        "\r\n"
        "wait 30\r\n"
        "click IDB_Save   # the toolbar's button\n"
        "rclick IDT_Tree\n"
        "\tdclick  IDL_Files\n"
        "move 400 -3\n"
        "down left\n"
        "up right\n"
        "key ctrl+shift+s\n"
        "key F11\n"
        "hold w 90\n"
        "type  Two words # and no comment\n"
        "answer open Data/Scenes/My Scene.xml\n"
        "answer save out.xml   # comment\n"
        "answer confirm no\n"
        "shot shots/after save.PNG\n"
        "wait 0\n"
        "quit";
    // left is button 0 and right is 1, and "ctrl+shift+s" becomes the left modifiers followed by
    // S, in the order written.
    const std::vector<TScriptCommand> expected = {
        Command(Kind::Wait, 3).Frames(30),
        Command(Kind::Click, 4).Text("IDB_Save"),
        Command(Kind::RightClick, 5).Text("IDT_Tree"),
        Command(Kind::DoubleClick, 6).Text("IDL_Files"),
        Command(Kind::Move, 7).At(400, -3),
        Command(Kind::Down, 8).Button(0),
        Command(Kind::Up, 9).Button(1),
        Command(Kind::Key, 10).Keys({DIK_LCONTROL, DIK_LSHIFT, DIK_S}),
        Command(Kind::Key, 11).Keys({DIK_F11}),
        Command(Kind::Hold, 12).Keys({DIK_W}).Frames(90),
        // Everything after the one blank that ends "type", as written.
        Command(Kind::Type, 13).Text(" Two words # and no comment"),
        Command(Kind::Answer, 14).Text("Data/Scenes/My Scene.xml").Answers(AnswerKind::Open),
        Command(Kind::Answer, 15).Text("out.xml").Answers(AnswerKind::Save),
        Command(Kind::Answer, 16).Answers(AnswerKind::Confirm, Answer::No),
        Command(Kind::Shot, 17).Text("shots/after save.PNG"),
        Command(Kind::Wait, 18).Frames(0),
        Command(Kind::Quit, 19),
    };
    Parsed<TInputScript> script = Read(text);
    ASSERT_TRUE(Accepted(script));
    EXPECT_EQ(script->commands, expected);
}

TEST(InputScript, ChooseTakesTheWidgetAndTheRestOfTheLineAsItsEntry)
{
    // The first word names the widget; the rest of the line, with the comment and the surrounding
    // blanks removed, is the entry: "Per pixel light".
    Parsed<TInputScript> script = Read("choose IDNE_GFXSel  Per pixel light   # the modifier\n");
    ASSERT_TRUE(Accepted(script));
    ASSERT_EQ(script->commands.size(), 1u);
    EXPECT_EQ(script->commands[0].kind, Kind::Choose);
    EXPECT_EQ(script->commands[0].text, "IDNE_GFXSel");
    EXPECT_EQ(script->commands[0].item, "Per pixel light");
}

TEST(InputScript, AnswersEachQuestionAsAsked)
{
    const struct {
        const char* line;
        Answer answer;
    } cases[] = {{"answer confirm yes", Answer::Yes},
                 {"answer confirm no", Answer::No},
                 {"answer confirm cancel", Answer::Cancel}};
    for (const auto& c : cases) {
        Parsed<TInputScript> script = Read(c.line);
        ASSERT_TRUE(Accepted(script)) << c.line;
        ASSERT_EQ(script->commands.size(), 1u);
        EXPECT_EQ(script->commands[0].answer, c.answer) << c.line;
    }
}

TEST(InputScript, NothingButCommentsAndBlanksIsAnEmptyScript)
{
    // Empty text, bare newlines, a comment alone and indented comments are accepted with no
    // commands.
    for (const char* text : {"", "\n\n", "# only a comment", "   \t\r\n#wait 5\n  # indented comment\n"}) {
        Parsed<TInputScript> script = Read(text);
        ASSERT_TRUE(Accepted(script)) << text;
        EXPECT_TRUE(script->commands.empty()) << text;
    }
}

TEST(InputScript, RefusesTheFirstWrongLineWithTheReason)
{
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        // Commands are lowercase words of the list.
        {"jump 5", "line 1: unknown command \"jump\""},
        {"wait 1\n\n# fine so far\nWait 5\nquit extra", "line 4: unknown command \"Wait\""},
        {"wait5", "line 1: unknown command \"wait5\""},
        {"type\x01 x", "line 1: unknown command \"type?\""},
        {"click" + std::string(70, 'x'), "line 1: unknown command \"click" + std::string(55, 'x') + "...\""},
        // Missing and extra arguments.
        {"wait", "line 1: wait: missing the number of frames"},
        {"wait 5 6", "line 1: wait: unexpected \"6\""},
        {"click", "line 1: click: missing the widget's name"},
        {"dclick A B", "line 1: dclick: unexpected \"B\""},
        {"choose", "line 1: choose: missing the widget's name"},
        {"choose IDNE_GFXSel", "line 1: choose: missing the entry to choose"},
        {"move 10", "line 1: move: missing Y"},
        {"move", "line 1: move: missing X"},
        {"move 1 2 3", "line 1: move: unexpected \"3\""},
        {"down", "line 1: down: missing the button (left or right)"},
        {"up left now", "line 1: up: unexpected \"now\""},
        {"key", "line 1: key: missing the keys"},
        {"key ctrl s", "line 1: key: unexpected \"s\""},
        {"hold w", "line 1: hold: missing the number of frames"},
        {"type", "line 1: type: missing the text"},
        {"type ", "line 1: type: missing the text"},
        {"answer", "line 1: answer: missing the kind (open, save or confirm)"},
        {"answer open", "line 1: answer: missing the path"},
        {"answer save   # no path", "line 1: answer: missing the path"},
        {"answer confirm", "line 1: answer: missing the answer (yes, no or cancel)"},
        {"answer confirm yes no", "line 1: answer: unexpected \"no\""},
        {"shot", "line 1: shot: missing the picture's file name"},
        {"quit now", "line 1: quit: unexpected \"now\""},
        // Numbers are whole, in range.
        {"wait -1", "line 1: wait: bad number \"-1\" (0 to 1000000)"},
        {"wait 1000001", "line 1: wait: bad number \"1000001\" (0 to 1000000)"},
        {"wait 2.5", "line 1: wait: bad number \"2.5\" (0 to 1000000)"},
        {"wait +3", "line 1: wait: bad number \"+3\" (0 to 1000000)"},
        {"wait ten", "line 1: wait: bad number \"ten\" (0 to 1000000)"},
        {"wait 99999999999999999999", "line 1: wait: bad number \"99999999999999999999\" (0 to 1000000)"},
        {"hold w 0", "line 1: hold: bad number \"0\" (1 to 1000000)"},
        {"move 10 32768", "line 1: move: bad number \"32768\" (-32768 to 32767)"},
        {"move 0x10 5", "line 1: move: bad number \"0x10\" (-32768 to 32767)"},
        // Keys.
        {"key ctrl+banana", "line 1: key: unknown key \"banana\""},
        {"hold lefty 5", "line 1: hold: unknown key \"lefty\""},
        {"key ctrl+", "line 1: key: \"ctrl+\" has an empty key name"},
        {"key +s", "line 1: key: \"+s\" has an empty key name"},
        {"key ctrl++s", "line 1: key: \"ctrl++s\" has an empty key name"},
        {"key ctrl+lctrl", "line 1: key: \"ctrl+lctrl\" names one key twice"},
        {"key kpcomma", "line 1: key: unknown key \"kpcomma\""},
        // Buttons and answers.
        {"down middle", "line 1: down: bad button \"middle\" (left or right)"},
        {"up Left", "line 1: up: bad button \"Left\" (left or right)"},
        {"answer delete x.xml", "line 1: answer: bad kind \"delete\" (open, save or confirm)"},
        {"answer confirm maybe", "line 1: answer: bad answer \"maybe\" (yes, no or cancel)"},
        // Typed text is what the engine can show; pictures are PNG files.
        {"type caf\xC3\xA9", "line 1: type: only printable ASCII can be typed"},
        {"type a\tb", "line 1: type: only printable ASCII can be typed"},
        {"shot frame.jpg", "line 1: shot: \"frame.jpg\" is not a .png file"},
        {"shot .png", "line 1: shot: \".png\" is not a .png file"},
    };
    for (const auto& c : cases) {
        Parsed<TInputScript> script = Read(c.text);
        // A refused script converts to false, and Reason gives the message with its line.
        ASSERT_FALSE(script) << c.text;
        EXPECT_EQ(script.Reason(), c.reason) << c.text;
    }
}

TEST(ScriptKeyNames, NameTheKeysPeoplePressByTheirUsualNames)
{
    // Names ignore case, and ctrl, shift and alt mean the left-hand keys. Unknown names, empty
    // names, whole chords and F16 give 0.
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"a", DIK_A},
        {"Z", DIK_Z},
        {"0", DIK_0},
        {"9", DIK_9},
        {"f1", DIK_F1},
        {"F12", DIK_F12},
        {"escape", DIK_ESCAPE},
        {"enter", DIK_RETURN},
        {"delete", DIK_DELETE},
        {"pagedown", DIK_NEXT},
        {"up", DIK_UP},
        {"ctrl", DIK_LCONTROL},
        {"rctrl", DIK_RCONTROL},
        {"shift", DIK_LSHIFT},
        {"alt", DIK_LMENU},
        {"ralt", DIK_RMENU},
        {"kp0", DIK_NUMPAD0},
        {"kpenter", DIK_NUMPADENTER},
        {"kpmultiply", DIK_MULTIPLY},
        {"space", DIK_SPACE},
        {"backspace", DIK_BACK},
        {"Tab", DIK_TAB},
        {"nothing", 0},
        {"", 0},
        {"ctrl+s", 0},
        {"f16", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeFromScriptName(c.name), c.key) << c.name;
    }
}

TEST(ScriptKeyNames, EachNameIsAKeyTheDesktopHasAndOnlyTheModifiersShareOne)
{
    // Only these modifier aliases may share a key code with another name.
    const std::set<std::string_view> sharing = {"ctrl", "lctrl", "shift", "lshift", "alt", "lalt"};
    std::set<int> keys;
    // Every table entry must map to a physical scancode and be found again by its own name.
    for (const TScriptKeyName& entry : ScriptKeyNames()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_NE(platform::ScancodeFromDik(entry.keyCode), 0) << "no physical key";
        EXPECT_EQ(KeyCodeFromScriptName(entry.name), entry.keyCode);
        // insert reports false when an earlier name already had this code.
        const bool fresh = keys.insert(entry.keyCode).second;
        EXPECT_TRUE(fresh || sharing.count(entry.name)) << "another name has this key";
    }
    // The reverse lookup gives the short name for a shared code ("ctrl", not "lctrl") and an empty
    // string for a key that has no name.
    EXPECT_EQ(ScriptNameOfKey(DIK_LCONTROL), "ctrl");
    EXPECT_EQ(ScriptNameOfKey(DIK_NUMPADENTER), "kpenter");
    EXPECT_EQ(ScriptNameOfKey(DIK_KANA), "");
}

}  // namespace
