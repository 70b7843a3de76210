// The billboards node: squares facing the camera at their place in the node's frame, their
// brightness bytes, the overall power's fades, growth in the editor, and the scene file.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "math/Scalar.h"
#include "math/Vector.h"
#include "nodes/objects/TNode_BillBoards.h"
#include "scene/TSceneFile.h"

namespace {

// AddBoards creates the node through the registry by type name, names it and adds it to g_Scene.
// The static_cast relies on "BillBoards" yielding that node type.
class BillBoardsTest : public testing::Test {
protected:
    TNode_BillBoards* AddBoards(const char* name)
    {
        auto* node = static_cast<TNode_BillBoards*>(registry->CreateNode("BillBoards"));
        node->SetName(name);
        g_Scene.AddNode(node);
        return node;
    }

    // Declared before registry, so the scene fixture is built first and destroyed last.
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

// The node sits at (0,1,0), turned 90 degrees about Y, and holds two boards. Each board's vertices
// are checked under both an identity view and a turned look-at view.
TEST_F(BillBoardsTest, SquaresFaceTheCameraAtTheirPlace)
{
    TNode_BillBoards* boards = AddBoards("Lights");
    boards->position = {0.0f, 1.0f, 0.0f};
    boards->rotation = MatrixRotationY(90.0f * kDegreesToRadians);
    boards->billboards = {BillBoard{0.0f, 0.0f, 5.0f, 2.0f, 1.0f}, BillBoard{1.0f, 0.0f, 0.0f, 1.0f, 0.5f}};
    struct View {
        const char* what;
        Matrix view;
    };
    const View views[] = {
        {"identity", Matrix::Identity()},
        {"turned camera", MatrixLookAtLH({3.0f, 2.0f, -4.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f})},
    };
    for (const View& v : views) {
        std::vector<StaticVertex> vertices;
        // BuildVertices returns the number of boards it emitted and writes six vertices per board,
        // so two boards give twelve.
        ASSERT_EQ(boards->BuildVertices(v.view, vertices), 2) << v.what;
        ASSERT_EQ(vertices.size(), 12u);
        for (int b = 0; b < 2; ++b) {
            const BillBoard& board = boards->billboards[size_t(b)];
            // A board's centre is its own coordinates turned by the node's rotation and then moved
            // by the node's position, matching how BuildVertices places it.
            const Vec3 centre = Vec3TransformCoord({board.x, board.y, board.z}, boards->rotation) + boards->position;
            for (int k = 0; k < 6; ++k) {
                const StaticVertex& vertex = vertices[size_t(b * 6 + k)];
                const Vec3 p{vertex.x, vertex.y, vertex.z};
                // In view space every corner lies at the centre's depth, half the edge away on
                // each axis: the square faces the camera.
                const Vec3 inView = Vec3TransformCoord(p, v.view) - Vec3TransformCoord(centre, v.view);
                EXPECT_NEAR(inView.z, 0.0f, 1e-4f) << v.what;
                EXPECT_NEAR(std::fabs(inView.x), board.size / 2.0f, 1e-4f) << v.what;
                EXPECT_NEAR(std::fabs(inView.y), board.size / 2.0f, 1e-4f) << v.what;
            }
        }
        // Power 1 at overall power 1 is 255 in every channel; power 0.5 is 127.
        EXPECT_EQ(vertices[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(vertices[6].colour, 0x7F7F7F7Fu);
    }
}

TEST_F(BillBoardsTest, OverallPowerFadesInTheCommandsTime)
{
    TNode_BillBoards* boards = AddBoards("Lights");
    boards->init_overall_power = 1.0f;
    g_Scene.Start();
    // Only the first of the five command texts is filled; the count of 1 tells OnCommand to read
    // just that one, the fade time in seconds.
    TCommandText two[5] = {"2"};
    // Vanish over 2 seconds lowers power by 0.5 per second: 1 becomes 0.5 after one second, then 0
    // after two, and stays there.
    boards->OnCommand("vanish", 1, two);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(boards->overallPower, 0.5f);
    g_Scene.Update(1.0f);
    EXPECT_FLOAT_EQ(boards->overallPower, 0.0f);
    boards->OnCommand("appear", 1, two);
    g_Scene.Update(2.0f);
    EXPECT_FLOAT_EQ(boards->overallPower, 1.0f);
    // From 0.5, appear still takes the rate of a whole swing: 1 / seconds.
    boards->overallPower = 0.5f;
    boards->OnCommand("appear", 1, two);
    g_Scene.Update(0.5f);
    EXPECT_FLOAT_EQ(boards->overallPower, 0.75f);
    // A bright overall power holds the bytes at 255.
    boards->billboards = {BillBoard{0.0f, 0.0f, 5.0f, 1.0f, 1.0f}};
    // Power 1.5 times board power 1 would exceed a byte, so the colour is held at 255 in every
    // channel.
    boards->overallPower = 1.5f;
    std::vector<StaticVertex> vertices;
    boards->BuildVertices(Matrix::Identity(), vertices);
    EXPECT_EQ(vertices[0].colour, 0xFFFFFFFFu);
    // Stop puts overallPower back to init_overall_power (1) and makes the hidden node visible
    // again.
    boards->SetVisible(false);
    g_Scene.Stop();
    EXPECT_FLOAT_EQ(boards->overallPower, 1.0f);
    EXPECT_TRUE(boards->IsVisible());
}

// The editor camera at x 0 with yaw and pitch 0 looks along +X. Each addition must leave room for
// at least six vertices per board, the last one added (index 29) becomes selected, and the first
// board lands 7 units ahead.
TEST_F(BillBoardsTest, AddingInTheEditorGrowsTheVertexRoom)
{
    TNode_BillBoards* boards = AddBoards("Lights");
    g_Scene.view.x = 0.0f;
    g_Scene.view.alpha = 0.0f;  // looking along +X
    g_Scene.view.betta = 0.0f;
    for (int i = 0; i < 30; ++i) {
        boards->AddInFrontOfCamera();
        EXPECT_GE(boards->VertexCapacity(), int(boards->billboards.size()) * 6) << i;
    }
    EXPECT_EQ(boards->selected, 29);
    EXPECT_NEAR(boards->billboards[0].x, 7.0f, 1e-5f);
}

TEST_F(BillBoardsTest, TheListSurvivesTheSceneFile)
{
    TNode_BillBoards* boards = AddBoards("Lights");
    boards->init_overall_power = 0.75f;
    boards->billboards = {BillBoard{1.0f, 2.0f, 3.0f, 4.0f, 0.5f}, BillBoard{-1.0f, 0.0f, 0.5f, 1.0f, 1.0f}};
    // In the saved text, TexName precedes init_overall_power, which precedes the first BillBoard
    // element.
    const std::string saved = TSceneFile::Write(g_Scene);
    EXPECT_LT(saved.find("TexName"), saved.find("init_overall_power"));
    EXPECT_LT(saved.find("init_overall_power"), saved.find("<BillBoard>"));
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, saved.data(), saved.size(), *registry), 0);
    auto* again = dynamic_cast<TNode_BillBoards*>(g_Scene.FindNodeByName("Lights"));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->billboards.size(), 2u);
    EXPECT_EQ(again->billboards[0].size, 4.0f);
    EXPECT_EQ(again->billboards[1].x, -1.0f);
    EXPECT_EQ(again->init_overall_power, 0.75f);
    // TexName was never set, so the reload yields the node's default texture name. Two boards need
    // room for at least twelve vertices.
    EXPECT_STREQ(again->TexName, "particle.jpg");
    EXPECT_GE(again->VertexCapacity(), 12);
}

}  // namespace
