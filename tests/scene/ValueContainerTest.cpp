// Value containers: declaration, binding to one node at a time, the scene-file forms of every
// property type, and the editor rollouts and widget exchange through a recording toolkit.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "scene/TSceneWriter.h"
#include "scene/TValueContainer.h"

namespace {

// A node whose fields are the targets of the sample declarations; afterLoads counts AfterLoad
// calls, so the file-button step can show the node reloads once per chosen file and not on a
// cancelled dialog.
class SampleNode : public TNode {
public:
    void AfterLoad() override { ++afterLoads; }

    bool on = false;
    int32_t count = 0;
    float speed = 0.0f;
    char label[16] = {};
    float tint[4] = {0, 0, 0, 0};
    TFileReference texture;
    int afterLoads = 0;
};

// An unchecked downcast: the accessors below are only right for nodes that really are SampleNode,
// which every test here binds.
SampleNode& Sample(TNode& node) { return static_cast<SampleNode&>(node); }

// Seven records in the groups A, B, A, C, C, C, C, so group A comes back after B. The colour and
// text accessors hand out the array itself rather than its address. Only the text record carries a
// capacity, 16, matching label. The last record has type 6, which the writer leaves out and the
// rollouts give no widget.
std::vector<TPropertyDecl> SampleDeclarations()
{
    return {
        {kPropertyBool, "On", "A", [](TNode& n) -> void* { return &Sample(n).on; }},
        {kPropertyFloat, "Speed", "B", [](TNode& n) -> void* { return &Sample(n).speed; }},
        {kPropertyColour, "Tint", "A", [](TNode& n) -> void* { return Sample(n).tint; }},
        {kPropertyFile, "Tex", "C", [](TNode& n) -> void* { return &Sample(n).texture; }},
        {kPropertyInt, "Count", "C", [](TNode& n) -> void* { return &Sample(n).count; }},
        {kPropertyText, "Label", "C", [](TNode& n) -> void* { return Sample(n).label; }, 16},
        {6, "Odd", "C", [](TNode& n) -> void* { return &Sample(n).count; }},
    };
}

// Declare runs twice on the shared container, and the size check expects exactly 15 rows, so a
// second Declare must not append the records again. The types are compared as the raw numbers the
// container stores.
TEST(ValueContainer, DualTrigerDeclaresItsFifteenPropertiesInOrder)
{
    TValueContainer& container = TNode_DualTriger::Container();
    container.Declare();
    container.Declare();
    struct Row {
        int type;
        const char* name;
        const char* group;
    };
    const Row expected[] = {
        {3, "cmd1_name", "Command 1"}, {3, "cmd1_p1", "Command 1"}, {3, "cmd1_p2", "Command 1"},
        {3, "cmd1_p3", "Command 1"},   {3, "cmd1_p4", "Command 1"}, {3, "cmd1_p5", "Command 1"},
        {3, "cmd2_name", "Command 2"}, {3, "cmd2_p1", "Command 2"}, {3, "cmd2_p2", "Command 2"},
        {3, "cmd2_p3", "Command 2"},   {3, "cmd2_p4", "Command 2"}, {3, "cmd2_p5", "Command 2"},
        {2, "delay1", "Delay"},        {2, "delay2", "Delay"},      {0, "CycleWork", "Work"},
    };
    // ASSERT rather than EXPECT, so the loop never indexes past a shorter list.
    ASSERT_EQ(container.properties.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(container.properties[i].type, expected[i].type) << i;
        EXPECT_STREQ(container.properties[i].name, expected[i].name);
        EXPECT_STREQ(container.properties[i].group, expected[i].group);
    }
}

// One record of each type, each with a value that differs from its default, is written through a
// writer made with 5. That writer puts 10 spaces before each element. The colour becomes four
// channels _R, _G, _B and _A. The file becomes _filname and _path. The '<' in the label is escaped
// as &lt;. The type-6 "Odd" record, though it points at count, adds no second line.
TEST(ValueContainer, WritesEveryTypeInItsFormAndSkipsUnknownTypes)
{
    TValueContainer container(SampleDeclarations());
    SampleNode node;
    node.on = true;
    node.speed = 2.75f;
    node.tint[0] = 1.0f;
    node.tint[3] = 0.5f;
    std::strcpy(node.texture.fileName, "rock.dds");
    std::strcpy(node.texture.folder, "Data/Textures/");
    node.count = -3;
    std::strcpy(node.label, "a<b");
    container.BindTo(&node);
    TSceneWriter writer(5);
    container.WriteAll(writer);
    const std::string indent(10, ' ');
    auto value = [&](const std::string& name, const std::string& v) {
        return indent + "<" + name + " val=\"" + v + "\">\n</" + name + ">\n";
    };
    // Floats are written with six decimals: 2.75 gives "2.750000" and tint[3] = 0.5 gives
    // "0.500000".
    const std::string expected = value("On", "1") + value("Speed", "2.750000") + value("Tint_R", "1.000000") +
                                 value("Tint_G", "0.000000") + value("Tint_B", "0.000000") +
                                 value("Tint_A", "0.500000") + value("Tex_filname", "rock.dds") +
                                 value("Tex_path", "Data/Textures/") + value("Count", "-3") + value("Label", "a&lt;b");
    EXPECT_EQ(writer.Text(), expected);
}

// The container reads through whichever node it is bound to at write time. The second writer must
// not contain "1.000000", which shows nothing from the first node is left over.
TEST(ValueContainer, BindingFollowsTheNodeItIsBoundTo)
{
    TValueContainer container(SampleDeclarations());
    SampleNode first, second;
    first.speed = 1.0f;
    second.speed = 2.0f;
    container.BindTo(&first);
    TSceneWriter a;
    container.WriteAll(a);
    container.BindTo(&second);
    TSceneWriter b;
    container.WriteAll(b);
    EXPECT_NE(a.Text().find("<Speed val=\"1.000000\">"), std::string::npos);
    EXPECT_NE(b.Text().find("<Speed val=\"2.000000\">"), std::string::npos);
    EXPECT_EQ(b.Text().find("1.000000"), std::string::npos);
    // Unbound: nothing to read or write.
    container.BindTo(nullptr);
    TSceneWriter none;
    container.WriteAll(none);
    EXPECT_EQ(none.Text(), "");
}

// With an empty dialog name nothing is built. With "IDD_X", each record gets a label and a widget
// numbered on across all rollouts, X0 to X13, with the type-6 record getting neither. Labels sit
// at 5,4 + 30·i and widgets at 145,30·i. A rollout's height is 25 + 30 per record: 55 for one, 85
// for two, 115 for three.
TEST(ValueContainer, RolloutsPerGroupWithTheirWidgetNamesAndPlaces)
{
    TValueContainer container(SampleDeclarations());
    container.Declare();
    scenetest::FakeWidgets widgets;
    container.BuildRollouts(widgets, "");
    EXPECT_TRUE(widgets.calls.empty());

    container.BuildRollouts(widgets, "IDD_X");
    // 7 records: rollouts start (7 * 30 + 40) / 768 high. Group A appears twice apart, so its
    // first rollout holds both of its records and a second A rollout opens later.
    const std::vector<std::string> expected = {
        "rollout rollout_IDD_X0 in IDD_X at 0,0 size 240x250 \"A\"",
        "label rollout_widget_IDD_X0 in rollout_IDD_X0 at 5,4 size 140x26 \"On\"",
        "widget0 rollout_widget_IDD_X1 in rollout_IDD_X0 at 145,0 size 130x26",
        "label rollout_widget_IDD_X2 in rollout_IDD_X0 at 5,34 size 140x26 \"Tint\"",
        "widget4 rollout_widget_IDD_X3 in rollout_IDD_X0 at 145,30 size 130x26",
        "height rollout_IDD_X0 85",
        "rollout rollout_IDD_X1 in IDD_X at 0,0 size 240x250 \"B\"",
        "label rollout_widget_IDD_X4 in rollout_IDD_X1 at 5,4 size 140x26 \"Speed\"",
        "widget2 rollout_widget_IDD_X5 in rollout_IDD_X1 at 145,0 size 130x26",
        "height rollout_IDD_X1 55",
        "rollout rollout_IDD_X2 in IDD_X at 0,0 size 240x250 \"A\"",
        "label rollout_widget_IDD_X6 in rollout_IDD_X2 at 5,4 size 140x26 \"Tint\"",
        "widget4 rollout_widget_IDD_X7 in rollout_IDD_X2 at 145,0 size 130x26",
        "height rollout_IDD_X2 55",
        "rollout rollout_IDD_X3 in IDD_X at 0,0 size 240x250 \"C\"",
        "label rollout_widget_IDD_X8 in rollout_IDD_X3 at 5,4 size 140x26 \"Tex\"",
        "widget8 rollout_widget_IDD_X9 in rollout_IDD_X3 at 145,0 size 130x26",
        "label rollout_widget_IDD_X10 in rollout_IDD_X3 at 5,34 size 140x26 \"Count\"",
        "widget1 rollout_widget_IDD_X11 in rollout_IDD_X3 at 145,30 size 130x26",
        "label rollout_widget_IDD_X12 in rollout_IDD_X3 at 5,64 size 140x26 \"Label\"",
        "widget3 rollout_widget_IDD_X13 in rollout_IDD_X3 at 145,60 size 130x26",
        "height rollout_IDD_X3 115",
    };
    EXPECT_EQ(widgets.calls, expected);
    // Tint is built twice, and its widget name ends as the later one (X7, not X3); later events on
    // X7 reach it.
    EXPECT_STREQ(container.properties[2].widgetName, "rollout_widget_IDD_X7");
    EXPECT_STREQ(container.properties[6].widgetName, "");
}

// Filling shows each field in its widget. The speed is shown with four decimals ("1.5000"). The
// colour is packed alpha, red, green, blue with each channel times 255 truncated: (1, 0.5, 2→1, 1)
// gives FF FF 7F FF.
TEST(ValueContainer, FillsWidgetsAndAppliesEvents)
{
    TValueContainer container(SampleDeclarations());
    container.Declare();
    scenetest::FakeWidgets widgets;
    container.BuildRollouts(widgets, "IDD_X");
    SampleNode node;
    node.on = true;
    node.speed = 1.5f;
    node.tint[0] = 1.0f;
    node.tint[1] = 0.5f;
    node.tint[2] = 2.0f;  // out of range: clamped, never spills into another channel
    node.tint[3] = 1.0f;
    node.count = 42;
    std::strcpy(node.texture.fileName, "rock.dds");
    std::strcpy(node.label, "hello");
    container.BindTo(&node);
    container.FillWidgets(widgets);
    EXPECT_TRUE(widgets.checks["rollout_widget_IDD_X1"]);
    EXPECT_EQ(widgets.texts["rollout_widget_IDD_X5"], "1.5000");
    EXPECT_EQ(widgets.colours["rollout_widget_IDD_X7"], 0xFFFF7FFFu);
    EXPECT_EQ(widgets.texts["rollout_widget_IDD_X9"], "rock.dds");
    EXPECT_EQ(widgets.texts["rollout_widget_IDD_X11"], "42");
    EXPECT_EQ(widgets.texts["rollout_widget_IDD_X13"], "hello");

    struct Step {
        const char* kind;
        const char* widget;
        const char* text;
    };
    // Each step writes the widget's text, raises the event and lets the container apply it, in
    // this order. "fast" leaves the earlier 2.25 in place. "0x10" is read as hex, 16. The long
    // text is cut to 15 characters plus the terminator of the 16-byte label. The button flips on
    // from true to false. The colour event takes the chosen channels.
    const Step steps[] = {
        {"text", "rollout_widget_IDD_X5", "2.25"},
        {"text", "rollout_widget_IDD_X5", "fast"},  // does not parse: unchanged
        {"text", "rollout_widget_IDD_X11", "0x10"},
        {"text", "rollout_widget_IDD_X13", "a text longer than the field"},
        {"button", "rollout_widget_IDD_X1", ""},
        {"colour", "rollout_widget_IDD_X7", ""},
    };
    widgets.chosen[0] = 0.25f;
    widgets.chosen[1] = 0.5f;
    widgets.chosen[2] = 0.75f;
    for (const Step& step : steps) {
        widgets.texts[step.widget] = step.text;
        widgets.Raise(step.kind, step.widget);
        container.HandleEvent(widgets);
    }
    EXPECT_EQ(node.speed, 2.25f);
    EXPECT_EQ(node.count, 16);
    EXPECT_STREQ(node.label, "a text longer t");
    EXPECT_FALSE(node.on);
    // The colour choice sets only red, green and blue; alpha keeps 1.0. The widget then shows FF
    // 3F 7F BF, from 0.25, 0.5 and 0.75 times 255, truncated.
    EXPECT_EQ(node.tint[0], 0.25f);
    EXPECT_EQ(node.tint[2], 0.75f);
    EXPECT_EQ(node.tint[3], 1.0f);
    EXPECT_EQ(widgets.colours["rollout_widget_IDD_X7"], 0xFF3F7FBFu);

    // The file button: a cancelled dialog changes nothing, a choice reloads the node.
    widgets.Raise("button", "rollout_widget_IDD_X9");
    container.HandleEvent(widgets);
    // No file chosen yet: the node is untouched and AfterLoad is not called.
    EXPECT_EQ(node.afterLoads, 0);
    widgets.chosenFile = "sand.dds";
    widgets.chosenFolder = "Data/Textures/Terra/";
    // With a file and folder chosen, handling again stores both in the reference, shows the name
    // in the widget and calls AfterLoad once.
    container.HandleEvent(widgets);
    EXPECT_STREQ(node.texture.fileName, "sand.dds");
    EXPECT_STREQ(node.texture.folder, "Data/Textures/Terra/");
    EXPECT_EQ(widgets.texts["rollout_widget_IDD_X9"], "sand.dds");
    EXPECT_EQ(node.afterLoads, 1);
    // The last recorded widget call is the file dialog opened in the "Data\" folder.
    EXPECT_EQ(widgets.calls.back(), "choose in Data\\");
}

}  // namespace
