// The transform cursor on a node of a type without a placement of its own: its descriptor says
// what the cursor may move. A type with a position shows it (with its scale when it has one, each
// axis its own) and takes the dragged values back; a type without one switches the cursor off.

#include <gtest/gtest.h>

#include <memory>

#include "TempWorkingDirectory.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/NodeFactories.h"
#include "scene/TEditCursor.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TTypeRegistry.h"

namespace {

TEST(NodeCursorTest, TheDescriptorSaysWhatTheCursorMoves)
{
    TempWorkingDirectory folder;
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    PlugNodeFactories(registry);
    g_BufferManager.Init(nullptr);
    struct Case {
        const char* type;
        bool moves;
        bool scales;
    };
    for (const Case c : {Case{"Model", true, true}, Case{"PointLight", true, false}, Case{"Glow", false, false}}) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<TNode> node(registry.CreateNode(c.type));
        ASSERT_NE(node, nullptr);
        node->position = {1.0f, 2.0f, 3.0f};
        node->scale = {2.0f, 3.0f, 4.0f};
        TEditCursor cursor;
        node->SetEditCursor(&cursor);
        node->ShowEditCursor();
        EXPECT_EQ(cursor.enabled, c.moves);
        if (c.moves) {
            EXPECT_EQ(cursor.position.x, 1.0f);
            EXPECT_EQ(cursor.scale.y, c.scales ? 3.0f : 1.0f);
            EXPECT_EQ(cursor.scaleMode, 2);
        }
        cursor.position = {5.0f, 6.0f, 7.0f};
        cursor.scale = {0.5f, 0.5f, 0.5f};
        node->FollowEditCursor();
        EXPECT_EQ(node->position.z, c.moves ? 7.0f : 3.0f);
        EXPECT_EQ(node->scale.x, c.scales ? 0.5f : 2.0f);
        node->SetEditCursor(nullptr);
        node->Release();
    }
    g_BufferManager.ReleaseAll();
    g_Scene.Reset();
}

}  // namespace
