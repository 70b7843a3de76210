// The node and modifier bases: defaults, base commands, the transform operations and the
// two-frame rebuild, copying, and the order in which the scene releases what it owns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math/Matrix.h"
#include "math/Scalar.h"
#include "scene/TEditCursor.h"
#include "scene/TNode.h"
#include "scene/TNode_GFX.h"
#include "scene/TScene.h"

namespace {

TEST(NodeModel, BaseDefaults)
{
    // A default node is not active yet, even though activeOnStartUp is set. Its transformDirty of
    // 2 means its first two updates rebuild the world matrix.
    TNode node;
    EXPECT_TRUE(node.activeOnStartUp);
    EXPECT_TRUE(node.showOnStartUp);
    EXPECT_TRUE(node.IsVisible());
    EXPECT_FALSE(node.IsActive());
    EXPECT_TRUE(node.IsEnabled());
    EXPECT_EQ(node.transformDirty, 2);
    EXPECT_STREQ(node.GetName(), "");
    EXPECT_STREQ(node.GetTreePath(), "");
    EXPECT_TRUE(node.meshFlag);
    EXPECT_TRUE(node.drawBounds);
    EXPECT_TRUE(node.hasGizmo);
    EXPECT_FALSE(node.internal);
    // The default bounds alternate 0.5 and -0.5 across all six values.
    const float bounds[6] = {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(node.bounds[i], bounds[i]);
    }
    EXPECT_EQ(node.world, Matrix::Identity());
    EXPECT_EQ(node.rotation, Matrix::Identity());
    EXPECT_EQ(node.GetDesc(), nullptr);

    TNode_GFX modifier;
    EXPECT_EQ(modifier.owner, nullptr);
    EXPECT_EQ(modifier.editCursor, nullptr);
    EXPECT_FALSE(modifier.selected);
    // Every reserved word starts at zero.
    for (int32_t word : modifier.reserved) {
        EXPECT_EQ(word, 0);
    }
}

TEST(NodeModel, BaseCommandsIgnoreCaseAndUnknownOnesChangeNothing)
{
    struct Case {
        const char* command;
        bool visibleAfter;
        bool activeAfter;
    };
    // Each starts from hidden and active, so that every command has something to change.
    const Case cases[] = {
        {"Show", true, true},      {"sHoW", true, true},         {"SHOW", true, true},         {"Hide", false, true},
        {"Activate", false, true}, {"deactivate", false, false}, {"DEACTIVATE", false, false}, {"Shows", false, true},
        {"", false, true},         {"appear", false, true},
    };
    // Shows and the empty name match no command, and appear is not a base command, so these cases
    // change nothing.
    for (const Case& c : cases) {
        TNode node;
        node.SetVisible(false);
        node.SetActive(true);
        // Base commands are called here with no parameters and a null array.
        node.OnCommand(c.command, 0, nullptr);
        EXPECT_EQ(node.IsVisible(), c.visibleAfter) << c.command;
        EXPECT_EQ(node.IsActive(), c.activeAfter) << c.command;
    }
}

TEST(NodeModel, ScaleIsUniformAndClamped)
{
    struct Case {
        float start, a, b, c;
        float expected;
    };
    // The first non-zero of a, b and c is added to scale.x, the sum goes to all three axes, and
    // 0.01 is the floor. For example, 0.5 - 0.495 = 0.005 becomes 0.01.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 0.0f, 1.5f},     // a wins
        {1.0f, 0.0f, -0.25f, 9.0f, 0.75f},  // b when a is 0
        {1.0f, 0.0f, 0.0f, 2.0f, 3.0f},     // c when a and b are 0
        {1.0f, 0.7f, 3.0f, 3.0f, 1.7f},     // only the first non-zero counts
        {1.0f, -5.0f, 0.0f, 0.0f, 0.01f},   // clamped
        {0.5f, -0.495f, 0.0f, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        TNode node;
        // y and z start out different from x so that the test shows they are overwritten.
        node.scale = {c.start, 7.0f, 9.0f};
        node.transformDirty = 0;
        node.Scale(c.a, c.b, c.c);
        EXPECT_FLOAT_EQ(node.scale.x, c.expected);
        EXPECT_FLOAT_EQ(node.scale.y, c.expected);
        EXPECT_FLOAT_EQ(node.scale.z, c.expected);
        EXPECT_EQ(node.transformDirty, 2);
    }
}

TEST(NodeModel, ScaleByNothingEqualisesWithoutClampingOrDirtying)
{
    TNode node;
    node.scale = {0.001f, 4.0f, 5.0f};
    node.transformDirty = 0;
    // With all zero, x is copied to y and z as is. 0.001 stays even though it is under the 0.01
    // floor, and the transform is not marked.
    node.Scale(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(node.scale.x, 0.001f);
    EXPECT_EQ(node.scale.y, 0.001f);
    EXPECT_EQ(node.scale.z, 0.001f);
    EXPECT_EQ(node.transformDirty, 0);
}

TEST(NodeModel, MoveTurnsScreenYAroundAndSetPositionIsAbsolute)
{
    TNode node;
    node.transformDirty = 0;
    // Move adds x and z but subtracts y, so +1 becomes -1.
    node.Move(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(node.position.x, 1.0f);
    EXPECT_EQ(node.position.y, -1.0f);
    EXPECT_EQ(node.position.z, 1.0f);
    EXPECT_EQ(node.transformDirty, 2);
    node.transformDirty = 0;
    node.SetPosition(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(node.position.y, 5.0f);
    EXPECT_EQ(node.transformDirty, 2);
}

TEST(NodeModel, RotateAppendsXThenYThenZInDegrees)
{
    TNode node;
    node.rotation = MatrixRotationY(0.3f);
    node.transformDirty = 0;
    // Each angle is converted to radians and multiplied on after the existing rotation, X then Y
    // then Z.
    node.Rotate(90.0f, 45.0f, -30.0f);
    const float k = kDegreesToRadians;
    Matrix expected =
        MatrixRotationY(0.3f) * MatrixRotationX(90.0f * k) * MatrixRotationY(45.0f * k) * MatrixRotationZ(-30.0f * k);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(node.rotation.m[r][c], expected.m[r][c], 1e-6f);
        }
    }
    EXPECT_EQ(node.transformDirty, 2);
}

TEST(NodeModel, TransformRebuildsInTheNextTwoFramesThenStops)
{
    TNode node;
    node.transformDirty = 0;
    node.SetPosition(1.0f, 2.0f, 3.0f);
    node.Scale(1.0f, 0.0f, 0.0f);
    node.Rotate(0.0f, 90.0f, 0.0f);
    // The world matrix is scale, then rotation, then translation. The Scale call makes the scale 1
    // + 1 = 2.
    const Matrix expected = MatrixScaling(2.0f, 2.0f, 2.0f) * node.rotation * MatrixTranslation(1.0f, 2.0f, 3.0f);

    EXPECT_TRUE(node.UpdateTransform());
    EXPECT_EQ(node.world, expected);
    node.world = Matrix::Identity();
    EXPECT_TRUE(node.UpdateTransform());
    EXPECT_EQ(node.world, expected);
    node.world = Matrix::Identity();
    // After two rebuilds the count is spent, so UpdateTransform returns false and leaves world
    // alone.
    EXPECT_FALSE(node.UpdateTransform());
    EXPECT_EQ(node.world, Matrix::Identity());

    // The base update only counts the frames down.
    node.Move(1.0f, 0.0f, 0.0f);
    node.Update(0.1f);
    EXPECT_EQ(node.transformDirty, 1);
    // The first of these two updates brings the count to 0, and the second finds it at 0 and
    // leaves it there.
    node.Update(0.1f);
    node.Update(0.1f);
    EXPECT_EQ(node.transformDirty, 0);
}

TEST(NodeModel, NamesAreCutToTheirFields)
{
    TNode node;
    const std::string longName(400, 'n');
    // Each field keeps at most 255 characters.
    node.SetName(longName.c_str());
    node.SetTreePath(std::string(300, 'p').c_str());
    EXPECT_EQ(std::string(node.GetName()), std::string(255, 'n'));
    EXPECT_EQ(std::string(node.GetTreePath()), std::string(255, 'p'));
    // A null name clears the name.
    node.SetName(nullptr);
    EXPECT_STREQ(node.GetName(), "");
    node.SetName("x");
    // Setting a name from its own buffer must keep the name intact.
    node.SetName(node.GetName());
    EXPECT_STREQ(node.GetName(), "x");
}

TEST(NodeModel, BaseShowEditCursorSwitchesTheCursorOff)
{
    TNode node;
    node.ShowEditCursor();  // no cursor: nothing to do
    TEditCursor cursor;
    node.SetEditCursor(&cursor);
    node.ShowEditCursor();
    EXPECT_FALSE(cursor.enabled);
    cursor.position = {1, 2, 3};
    // Reset turns the cursor back on and zeroes its position.
    cursor.Reset();
    EXPECT_TRUE(cursor.enabled);
    EXPECT_EQ(cursor.position.x, 0.0f);
}

TEST(NodeModel, CopyTakesBaseFieldsButNeverTheOwnedLists)
{
    TNode source;
    source.SetName("Lamp");
    source.SetTreePath("FX/Lights");
    source.position = {1, 2, 3};
    source.scale = {2, 3, 4};
    source.rotation = MatrixRotationZ(1.0f);
    source.activeOnStartUp = false;
    source.internal = true;
    source.extra = 17;
    source.bounds[0] = 9.0f;
    int marker = 0;
    // auxListA is copied as pointers, so the copy points at the same marker.
    source.auxListA.push_back(&marker);
    source.modifiers.push_back(new TNode_GFX());

    TNode copy;
    copy.CopyBaseFields(source);
    EXPECT_STREQ(copy.GetName(), "Lamp");
    EXPECT_STREQ(copy.GetTreePath(), "FX/Lights");
    EXPECT_EQ(copy.position.z, 3.0f);
    EXPECT_EQ(copy.scale.y, 3.0f);
    EXPECT_EQ(copy.rotation, source.rotation);
    EXPECT_FALSE(copy.activeOnStartUp);
    EXPECT_TRUE(copy.internal);
    EXPECT_EQ(copy.extra, 17);
    EXPECT_EQ(copy.bounds[0], 9.0f);
    ASSERT_EQ(copy.auxListA.size(), 1u);
    EXPECT_EQ(copy.auxListA[0], &marker);
    // Two nodes owning one modifier would delete it twice.
    EXPECT_TRUE(copy.modifiers.empty());
}

// Records the order of Release calls and deletions.
std::vector<std::string>& Trail()
{
    // Shared by both recording classes and kept across tests, so each test clears it first.
    static std::vector<std::string> trail;
    return trail;
}

class TrailGfx : public TNode_GFX {
public:
    explicit TrailGfx(std::string n) : name_(std::move(n)) {}
    ~TrailGfx() override { Trail().push_back("delete " + name_); }
    // Only records the call and does not delete anything, so the trail shows the release and the
    // deletion as separate steps.
    void Release() override { Trail().push_back("release " + name_); }

private:
    std::string name_;
};

class TrailNode : public TNode {
public:
    ~TrailNode() override { Trail().push_back(std::string("delete ") + GetName()); }
    void Release() override { Trail().push_back(std::string("release ") + GetName()); }
};

// Controllers go first, each one released and then deleted. Each object follows, with its
// modifiers released and deleted in order before the object itself.
TEST(NodeModel, ClearReleasesModifiersThenNodeControllersFirst)
{
    Trail().clear();
    TScene scene;
    auto* object = new TrailNode();
    object->SetName("object");
    object->modifiers = {new TrailGfx("m1"), new TrailGfx("m2")};
    auto* controller = new TrailNode();
    controller->SetName("controller");
    scene.Objects().push_back(object);
    scene.Controllers().push_back(controller);
    scene.Clear();
    const std::vector<std::string> expected = {"release controller", "delete controller", "release m1",
                                               "delete m1",          "release m2",        "delete m2",
                                               "release object",     "delete object"};
    EXPECT_EQ(Trail(), expected);
    EXPECT_TRUE(scene.Objects().empty());
    EXPECT_TRUE(scene.Controllers().empty());
}

}  // namespace
