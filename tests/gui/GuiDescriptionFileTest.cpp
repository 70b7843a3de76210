// GUI description files as the editors' windows and node panels are written: snippets and the
// tree they describe, and the bad files with the reason each is refused for.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "Accepted.h"
#include "CommandRun.h"
#include "TempWorkingDirectory.h"
#include "gui/GuiDescriptionFile.h"

using Class = TGuiWidgetClass;
using Widget = TGuiWidgetDescription;

// Readable trees in failure messages.
void PrintTo(const TGuiWidgetDescription& widget, std::ostream* out)
{
    *out << "\n  line " << widget.line << ": " << GuiWidgetKeyword(widget.widgetClass) << " \"" << widget.name << "\" ("
         << widget.rect.x << ", " << widget.rect.y << ", " << widget.rect.width << ", " << widget.rect.height << ") \""
         << widget.caption << "\" centred " << widget.centred << " framed " << widget.framed << " hasImage "
         << widget.hasImage << " mode " << widget.mode << " image \"" << widget.image << "\"";
    // Only containers with children get a brace block, so a leaf entry's line ends at its image
    // name, and a mismatch deep in a nested tree shows the level where it sits.
    if (!widget.children.empty()) {
        *out << " {";
        for (const Widget& child : widget.children) {
            // Calls itself for each child, so every level of nesting is printed, each child
            // starting on a fresh line because of the newline the function writes first.
            PrintTo(child, out);
        }
        *out << " }";
    }
}

namespace {

// Chooses the reader a test runs. The tests show Windows files take top-level Window entries and
// Rollouts files take RolloutCollector entries, and each refuses the other's keyword.
enum class Kind { Windows, Rollouts };

Parsed<TGuiDescription> Read(Kind kind, const std::string& text)
{
    // Both readers take the same bytes and give the same Parsed result, so the tests can share
    // cases and tell the two apart only by the kind field.
    return kind == Kind::Windows ? ReadGuiWindowFile(BytesOf(text)) : ReadGuiRolloutFile(BytesOf(text));
}

// An expected entry: the fields every entry has, then those of its class.
class Entry {
public:
    // Sets the five fields every entry has. Every other field keeps the value a
    // default-constructed Widget has, and the whole Widget is compared with operator==, so a plain
    // entry expects the parser to leave those fields the same way.
    Entry(Class widgetClass, const char* name, TGuiRect rect, const char* caption, int line)
    {
        widget_.widgetClass = widgetClass;
        widget_.name = name;
        widget_.rect = rect;
        widget_.caption = caption;
        widget_.line = line;
    }
    Entry& Centred()
    {
        widget_.centred = true;
        return *this;
    }
    Entry& Framed()
    {
        widget_.framed = true;
        return *this;
    }
    // Sets hasImage only for Static entries. A Button carries its image through its mode, so for
    // "Button B 5 6 70 20 0 1 \"play.tga\" \"Play\"" the image is "play.tga" while hasImage keeps
    // its default.
    Entry& Image(const char* image)
    {
        widget_.hasImage = widget_.widgetClass == Class::Static;
        widget_.image = image;
        return *this;
    }
    // The button and scroll-bar modes are set through the named constants, such as
    // kGuiButtonToggle for the mode word 2, not through the raw numbers.
    Entry& Mode(int32_t mode)
    {
        widget_.mode = mode;
        return *this;
    }
    Entry& Holding(std::vector<Widget> children)
    {
        // The children's order is kept, and the vectors are compared in order, so expected
        // children must be listed in the order they appear in the file.
        widget_.children = std::move(children);
        return *this;
    }
    // The implicit conversion lets a chain such as Entry(...).Centred().Framed() stand wherever a
    // Widget is expected, as in Case::expected and the braced child lists.
    operator Widget() const { return widget_; }

private:
    Widget widget_;
};

// A window at the origin holding the entries of a snippet, each snippet written on line 2 on.
std::string InWindow(const std::string& entries) { return "Window W 0 0 100 100 \"w\" begin\n" + entries + "\nend\n"; }

TEST(GuiDescriptionFile, ReadsEveryEntryWithItsFields)
{
    struct Case {
        const char* entries;
        Widget expected;
    };
    const Case cases[] = {
        {"Static S 1 2 3 4 1 1 1 \"Data\\GUI\\logo.bmp\" \"Logo\"",
         Entry(Class::Static, "S", {1, 2, 3, 4}, "Logo", 2).Centred().Framed().Image("Data\\GUI\\logo.bmp")},
        // Only 1 is true; without an image the caption follows the flags.
        {"Static S 1 2 3 4 2 -1 0 \"Plain\"", Entry(Class::Static, "S", {1, 2, 3, 4}, "Plain", 2)},
        // A push button names no image: the word after its mode is the caption.
        {"Button B 5 6 70 20 1 0 \"OK\"", Entry(Class::Button, "B", {5, 6, 70, 20}, "OK", 2).Centred()},
        {"Button B 5 6 70 20 0 1 \"play.tga\" \"Play\"",
         Entry(Class::Button, "B", {5, 6, 70, 20}, "Play", 2).Mode(kGuiButtonImage).Image("play.tga")},
        {"Button B 5 6 70 20 0 2 \"Snap\"",
         Entry(Class::Button, "B", {5, 6, 70, 20}, "Snap", 2).Mode(kGuiButtonToggle)},
        {"Button B 5 6 70 20 0 3 \"lock.tga\" \"\"",
         Entry(Class::Button, "B", {5, 6, 70, 20}, "", 2).Mode(kGuiButtonToggleImage).Image("lock.tga")},
        {"ScrollBar V 0 0 16 300 1 \"\"",
         Entry(Class::ScrollBar, "V", {0, 0, 16, 300}, "", 2).Mode(kGuiScrollBarVertical)},
        {"WinButton X 1 1 1 1 \"x\"", Entry(Class::WinButton, "X", {1, 1, 1, 1}, "x", 2)},
        {"CheckBox X 1 1 1 1 \"x\"", Entry(Class::CheckBox, "X", {1, 1, 1, 1}, "x", 2)},
        {"Slider X 1 1 1 1 \"x\"", Entry(Class::Slider, "X", {1, 1, 1, 1}, "x", 2)},
        {"ListBox X 1 1 1 1 \"x\"", Entry(Class::ListBox, "X", {1, 1, 1, 1}, "x", 2)},
        {"TreeList X 1 1 1 1 \"x\"", Entry(Class::TreeList, "X", {1, 1, 1, 1}, "x", 2)},
        {"ComboBox X 1 1 1 1 \"x\"", Entry(Class::ComboBox, "X", {1, 1, 1, 1}, "x", 2)},
        {"EditBox X 1 1 1 1 \"x\"", Entry(Class::EditBox, "X", {1, 1, 1, 1}, "x", 2)},
        {"TabControl X 1 1 1 1 \"x\"", Entry(Class::TabControl, "X", {1, 1, 1, 1}, "x", 2)},
        // Captions: blanks of any kind and length between words become one blank.
        {"CheckBox C 1 1 1 1 \"Show   helpers\tand\n\n  grid\"",
         Entry(Class::CheckBox, "C", {1, 1, 1, 1}, "Show helpers and grid", 2)},
        {"CheckBox C 1 1 1 1 \" \"", Entry(Class::CheckBox, "C", {1, 1, 1, 1}, " ", 2)},
        {"CheckBox C 1 1 1 1 \"say \"hi\"\"", Entry(Class::CheckBox, "C", {1, 1, 1, 1}, "say \"hi\"", 2)},
        // Numbers with signs, fractions and exponents.
        {"Slider N -12.5 +3 1e2 .25 \"\"", Entry(Class::Slider, "N", {-12.5f, 3, 100, 0.25f}, "", 2)},
        // Containers hold their block's entries, nested.
        {"Panel P 0 0 200 300 \"\" begin\n"
         "  Rollout R 0 0 200 100 \"Light\" begin\n"
         "    Slider L 10 20 180 16 \"Level\"\n"
         "  end\n"
         "  RolloutCollector C 0 100 200 200 \"\" begin end\n"
         "end",
         Entry(Class::Panel, "P", {0, 0, 200, 300}, "", 2)
             .Holding({Entry(Class::Rollout, "R", {0, 0, 200, 100}, "Light", 3)
                           .Holding({Entry(Class::Slider, "L", {10, 20, 180, 16}, "Level", 4)}),
                       Entry(Class::RolloutCollector, "C", {0, 100, 200, 200}, "", 6)})},
    };
    // Each case must give exactly one top-level widget, the wrapping window W, and its children
    // must equal exactly the one expected entry, nested children included.
    for (const Case& c : cases) {
        Parsed<TGuiDescription> read = Read(Kind::Windows, InWindow(c.entries));
        ASSERT_TRUE(Accepted(read)) << c.entries;
        ASSERT_EQ(read->widgets.size(), 1u);
        EXPECT_EQ(read->widgets[0].children, std::vector<Widget>{c.expected}) << c.entries;
    }
}

TEST(GuiDescriptionFile, ReadsTheTopLevelEntriesOfEachKindInFileOrder)
{
    struct Case {
        Kind kind;
        const char* text;
        std::vector<Widget> expected;
    };
    const Case cases[] = {
        {Kind::Windows,
         "Window IDD_A 10 20 300 200 \"Control  panel\" begin end\r\n"
         "Window IDD_B 0 0 1024 768 \"\" begin\r\n"
         "  CheckBox IDC_Show 5 5 100 16 \"Show\"\r\n"
         "end\r\n"
         "Notes after the last block are not read\r\n",
         {Entry(Class::Window, "IDD_A", {10, 20, 300, 200}, "Control panel", 1),
          Entry(Class::Window, "IDD_B", {0, 0, 1024, 768}, "", 2)
              .Holding({Entry(Class::CheckBox, "IDC_Show", {5, 5, 100, 16}, "Show", 3)})}},
        {Kind::Rollouts,
         "RolloutCollector IDC_SunRollouts 0 0 200 400 \"Sun\" begin\n"
         "  Rollout IDC_SunLight 0 0 200 60 \"Light\" begin end\n"
         "end\n"
         "RolloutCollector IDC_More 0 0 1 1 \"\" begin end\n",
         {Entry(Class::RolloutCollector, "IDC_SunRollouts", {0, 0, 200, 400}, "Sun", 1)
              .Holding({Entry(Class::Rollout, "IDC_SunLight", {0, 0, 200, 60}, "Light", 2)}),
          Entry(Class::RolloutCollector, "IDC_More", {0, 0, 1, 1}, "", 4)}},
        // A file that does not begin with its kind's keyword describes nothing.
        {Kind::Windows, "", {}},
        {Kind::Windows, " \r\n\t", {}},
        {Kind::Windows, "RolloutCollector R 0 0 1 1 \"\" begin end", {}},
        {Kind::Rollouts, "Window W 0 0 1 1 \"\" begin end", {}},
        {Kind::Windows, "window W 0 0 1 1 \"\" begin end", {}},
    };
    for (const Case& c : cases) {
        Parsed<TGuiDescription> read = Read(c.kind, c.text);
        ASSERT_TRUE(Accepted(read)) << c.text;
        // Compares the whole top-level list, so the cases with a wrong, lowercase or missing
        // keyword must still be accepted and give an empty list, not an error.
        EXPECT_EQ(read->widgets, c.expected) << c.text;
    }
}

TEST(GuiDescriptionFile, PassesOverWordsThatAreNoKeywordAndKeepsThem)
{
    Parsed<TGuiDescription> read = Read(Kind::Windows, InWindow("Label L 1 2 3 4 \"Old widget\"\n"
                                                                "begin Window\n"
                                                                "CheckBox C 1 1 1 1 \"c\""));
    ASSERT_TRUE(Accepted(read));
    EXPECT_EQ(read->widgets[0].children, std::vector<Widget>{Entry(Class::CheckBox, "C", {1, 1, 1, 1}, "c", 4)});
    const std::vector<TGuiSkippedWord> skipped = {{"Label", 2}, {"L", 2},     {"1", 2},     {"2", 2},
                                                  {"3", 2},     {"4", 2},     {"\"Old", 2}, {"widget\"", 2},
                                                  {"begin", 3}, {"Window", 3}};
    EXPECT_EQ(read->skipped, skipped);
}

// Each value sits exactly at its cap: a word of 255 characters, a name of 127, and a caption of
// 253 characters plus its two quotes. The bad-file cases hold the same values one character
// longer.
TEST(GuiDescriptionFile, KeepsWordsCaptionsAndNamesUpToTheirLimits)
{
    const std::string longestWord(255, 'w');
    const std::string longestName(127, 'n');
    // 255 characters with the quotes: 100 + 1 + 152 between them.
    const std::string longestCaption = std::string(100, 'a') + " " + std::string(152, 'b');

    Parsed<TGuiDescription> read =
        Read(Kind::Windows, InWindow("Slider " + longestName + " 0 0 1 1 \"" + longestCaption + "\"\n" + longestWord +
                                     "\nEditBox E 0 0 1 1 \"" + longestWord.substr(2) + "\""));
    ASSERT_TRUE(Accepted(read));
    const std::vector<Widget>& children = read->widgets[0].children;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name, longestName);
    EXPECT_EQ(children[0].caption, longestCaption);
    EXPECT_EQ(read->skipped, (std::vector<TGuiSkippedWord>{{longestWord, 3}}));
    EXPECT_EQ(children[1].caption, longestWord.substr(2));
}

std::string Nested(int blocks)
{
    std::string text = "Window W 0 0 1 1 \"\" begin\n";
    for (int depth = 2; depth <= blocks; ++depth) {
        text += "Panel P" + std::to_string(depth) + " 0 0 1 1 \"\" begin\n";
    }
    for (int depth = 1; depth <= blocks; ++depth) {
        text += "end\n";
    }
    return text;
}

TEST(GuiDescriptionFile, RefusesBadFilesWithTheReason)
{
    struct Bad {
        Kind kind;
        std::string text;
        const char* reason;
    };
    // A reason names the line where the failing item began, such as the line where a caption's
    // opening quote stands. For blocks with no end, it names the innermost unclosed block's
    // "begin" line. For a missing block, it names the line the file ends on, which a trailing
    // newline moves forward by one.
    const Bad cases[] = {
        // The file ends inside a caption, an entry or a block.
        {Kind::Windows, "Window W 0 0 1 1 \"Open caption", "line 1: the file ends inside the caption of \"W\""},
        {Kind::Windows, "Window W 0 0 1 1\n\"Open\ncaption\n\n", "line 2: the file ends inside the caption of \"W\""},
        {Kind::Windows, "Window W 0 0 1 1 \"", "line 1: the file ends inside the caption of \"W\""},
        {Kind::Windows, InWindow("Button B 0 0 1 1 0 1 \"img.tga"),
         "line 2: the file ends inside the image name of \"B\""},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin\nButton B 0 0\n",
         "line 2: the file ends inside the Button entry \"B\""},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin\n Slider", "line 2: the file ends inside a Slider entry"},
        {Kind::Windows, "Window", "line 1: the file ends inside a Window entry"},
        {Kind::Rollouts, "RolloutCollector R 0 0 1 1 \"r\"\n", "line 2: the file ends before the block of \"R\""},
        {Kind::Windows, "Window W 0 0 1 1 \"\"\nbegin\nStatic S 0 0 1 1 0 0 0 \"s\"\n",
         "line 2: the file ends inside the block of \"W\" (no \"end\")"},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin\nPanel P 0 0 1 1 \"\" begin end",
         "line 1: the file ends inside the block of \"W\" (no \"end\")"},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin\nPanel P 0 0 1 1 \"\" begin\n",
         "line 2: the file ends inside the block of \"P\" (no \"end\")"},
        // A container whose block does not begin would lose the word standing there.
        {Kind::Windows, "Window W 0 0 1 1 \"\" Static S 0 0 1 1 0 0 0 \"s\"",
         "line 1: \"begin\" expected after the caption of \"W\", found \"Static\""},
        {Kind::Windows, InWindow("Rollout R 0 0 1 1 \"\"\nCheckBox C 0 0 1 1 \"c\""),
         "line 3: \"begin\" expected after the caption of \"R\", found \"CheckBox\""},
        // Captions and image names are quoted and fit the widgets' text.
        {Kind::Windows, InWindow("CheckBox C 0 0 1 1 Show"),
         "line 2: the caption of \"C\" must begin with a double quote, found \"Show\""},
        {Kind::Windows, InWindow("Static S 0 0 1 1 0 0 1 logo.bmp \"\""),
         "line 2: the image name of \"S\" must begin with a double quote, found \"logo.bmp\""},
        {Kind::Windows, InWindow("ListBox L 0 0 1 1 \"" + std::string(100, 'a') + "\n" + std::string(153, 'b') + "\""),
         "line 2: the caption of \"L\" is longer than 255 characters with its quotes"},
        // Words and names are capped; a NUL would cut a name short.
        {Kind::Windows, InWindow("\n" + std::string(256, 'w')), "line 3: a word longer than 255 characters"},
        {Kind::Windows, InWindow("EditBox E 0 0 1 1 \"" + std::string(300, 'x') + "\""),
         "line 2: a word longer than 255 characters"},
        {Kind::Windows, InWindow("Slider " + std::string(128, 'n') + " 0 0 1 1 \"\""),
         "line 2: a name longer than 127 characters"},
        {Kind::Windows, InWindow("Slider S 0 0 1 1 \"a" + std::string(1, '\0') + "b\""),
         "line 2: a NUL byte in the text"},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin end\n" + std::string(256, 'x'),
         "line 2: a word longer than 255 characters"},
        // Numbers are whole words in the C locale's form.
        {Kind::Windows, InWindow("Slider S 0 abc 1 1 \"\""), "line 2: \"abc\" is not a number (the y of \"S\")"},
        {Kind::Windows, InWindow("Slider S 12px 0 1 1 \"\""), "line 2: \"12px\" is not a number (the x of \"S\")"},
        {Kind::Windows, InWindow("Slider S 0 0 1,5 1 \"\""), "line 2: \"1,5\" is not a number (the width of \"S\")"},
        {Kind::Windows, InWindow("Slider S 0 0 1 0x10 \"\""), "line 2: \"0x10\" is not a number (the height of \"S\")"},
        {Kind::Windows, InWindow("Slider S 0 0 1 nan \"\""), "line 2: \"nan\" is not a number (the height of \"S\")"},
        {Kind::Windows, InWindow("Slider S 0 0 inf 1 \"\""), "line 2: \"inf\" is not a number (the width of \"S\")"},
        {Kind::Windows, InWindow("Slider S 1e39 0 1 1 \"\""), "line 2: \"1e39\" is not a number (the x of \"S\")"},
        {Kind::Windows, InWindow("Slider S - 0 1 1 \"\""), "line 2: \"-\" is not a number (the x of \"S\")"},
        {Kind::Windows, InWindow("Static S 0 0 1 1 1.0 0 0 \"\""),
         "line 2: \"1.0\" is not a whole number (the centred of \"S\")"},
        {Kind::Windows, InWindow("Static S 0 0 1 1 1 0 yes \"\""),
         "line 2: \"yes\" is not a whole number (the hasImage of \"S\")"},
        {Kind::Windows, InWindow("Button B 0 0 1 1 0 2147483648 \"\""),
         "line 2: \"2147483648\" is not a whole number (the mode of \"B\")"},
        // Modes the widgets have.
        {Kind::Windows, InWindow("Button B 0 0 1 1 0\n4 \"\""), "line 3: the mode of Button \"B\" is 4, not 0 to 3"},
        {Kind::Windows, InWindow("Button B 0 0 1 1 0 -1 \"\""), "line 2: the mode of Button \"B\" is -1, not 0 to 3"},
        {Kind::Windows, InWindow("ScrollBar H 0 0 1 1 2 \"\""), "line 2: the mode of ScrollBar \"H\" is 2, not 0 or 1"},
        // Every lookup finds the first widget of a name: a second could never be reached.
        {Kind::Windows, InWindow("CheckBox C 0 0 1 1 \"\"\nPanel P 0 0 1 1 \"\" begin\n Slider C 0 0 1 1 \"\" end"),
         "line 4: the name \"C\" is already used on line 2"},
        {Kind::Windows, "Window W 0 0 1 1 \"\" begin end Window W 0 0 1 1 \"\" begin end",
         "line 1: the name \"W\" is already used on line 1"},
        // Nesting is capped.
        {Kind::Windows, Nested(kGuiMaxBlockDepth + 1), "line 33: blocks nested deeper than 32"},
        {Kind::Rollouts, "RolloutCollector R 0 0 1 1 \"\" begin\n" + std::string(100000, 'x'),
         "line 2: a word longer than 255 characters"},
    };
    // Every bad text must be refused, and its reason must match word for word. The text in the
    // failure message is cut to 200 characters because some cases hold words of up to 100000
    // characters.
    for (const Bad& b : cases) {
        Parsed<TGuiDescription> read = Read(b.kind, b.text);
        EXPECT_FALSE(read) << b.reason;
        EXPECT_EQ(read.Reason(), b.reason) << b.text.substr(0, 200);
    }
    // The depth exactly at the cap is accepted, so together with the cap-plus-one case this fixes
    // the limit's boundary.
    ASSERT_TRUE(Accepted(Read(Kind::Windows, Nested(kGuiMaxBlockDepth))));
}

// Sets LC_NUMERIC to a locale whose decimal point is a comma, made for the test (few systems have
// one installed), and puts the old locale back afterwards.
class CommaLocale {
public:
    // Builds a locale whose only category is LC_NUMERIC, with a comma as the decimal point, in the
    // temporary folder. localedef's status is not checked because its warnings about the missing
    // categories make that status nonzero, so success is judged by setlocale instead.
    CommaLocale()
    {
        folder_.Write("comma.src",
                      "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
        // localedef warns about the categories the source leaves out and says so in its status.
        RunCommand("localedef -c -i comma.src -f UTF-8 '" + folder_.Path() + "/comma.UTF-8'");
        // The current name is copied into a string before switching, because the C library may
        // overwrite the string that setlocale returns on a later call.
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        // LOCPATH makes setlocale look in the temporary folder, so it can find "comma.UTF-8"
        // without installing anything on the system.
        setenv("LOCPATH", folder_.Path().c_str(), 1);
        active_ = std::setlocale(LC_NUMERIC, "comma.UTF-8") != nullptr;
    }
    // Puts the saved numeric locale back before LOCPATH is removed. The folder member is destroyed
    // only after this body runs, so the locale files outlive the switch back.
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        unsetenv("LOCPATH");
    }
    bool Active() const { return active_; }

private:
    TempWorkingDirectory folder_;
    std::string previous_;
    bool active_ = false;
};

// The reader must parse numbers with a dot and refuse numbers with a comma even when the C
// library's numeric locale uses a comma as its decimal point.
TEST(GuiDescriptionFile, ReadsNumbersTheSameWayInAnyLocale)
{
    CommaLocale locale;
    if (!locale.Active()) {
        GTEST_SKIP() << "no locale with a decimal comma could be made (localedef missing)";
    }
    // Checks that the locale switch really took effect, since otherwise the reads below would pass
    // under the ordinary dot locale and prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    Parsed<TGuiDescription> read = Read(Kind::Windows, "Window W 12.5 -0.75 1e2 2.25 \"\" begin end");
    ASSERT_TRUE(Accepted(read));
    EXPECT_EQ(read->widgets[0].rect, (TGuiRect{12.5f, -0.75f, 100.0f, 2.25f}));
    // "12,5" would be a valid number under this locale, so refusing it shows the reader ignores
    // LC_NUMERIC rather than only happening to accept dots.
    EXPECT_EQ(Read(Kind::Windows, "Window W 12,5 0 1 1 \"\" begin end").Reason(),
              "line 1: \"12,5\" is not a number (the x of \"W\")");
}

TEST(GuiDescriptionFile, ScalesVirtualPixelsToScreenUnits)
{
    const TGuiRect wholeScreen{512, 384, 1024, 768};
    EXPECT_EQ(wholeScreen.Normalised(), (TGuiRect{0.5f, 0.5f, 1.0f, 1.0f}));
    const TGuiRect onePixel{1, 1, 1, 1};
    EXPECT_EQ(onePixel.Normalised(), (TGuiRect{0.0009765625f, 0.0013020834f, 0.0009765625f, 0.0013020834f}));
}

}  // namespace
