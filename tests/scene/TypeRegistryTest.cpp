// The registries: every node and modifier type with its metadata at its index, lookups,
// attach rules, creation through plugged factories, cloning and the capacity limit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "nodes/logic/TNode_DualTriger.h"
#include "nodes/logic/TNode_Triger.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX_Desc.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"

namespace {

// One expected registry entry; flags holds one letter per true property: C copy, D drawn while
// playing, P position, S scale, R rotation, V declares a value container.
struct NodeTypeRow {
    const char* type;
    const char* list;
    const char* category;
    const char* label;
    const char* panel;
    const char* dialog;
    const char* flags;
};

// The order of the rows is the order of the registry indices, so moving a row or a registration
// breaks the index check.
const NodeTypeRow kNodeTypes[] = {
    {"BillBoards", "GeomObj", "Geometry", "BillBoards", "BillBoards_GUI.txt", "", "DPS"},
    {"Model", "GeomObj", "Geometry", "Model", "Model_GUI.txt", "", "CDPS"},
    {"SaverController", "SceneController", "Screen Saver", "Controller", "SaverController_GUI.txt", "", "D"},
    {"AmbientLight", "GeomObj", "Lighting", "Ambient", "AmbientLight_GUI.txt", "", "P"},
    {"DirectionLight", "GeomObj", "Lighting", "Direction", "DirectionLight_GUI.txt", "", "CP"},
    {"PointLight", "GeomObj", "Lighting", "Point", "PointLight_GUI.txt", "", "CP"},
    {"SkyBox", "GeomObj", "Enviroment", "SkyBox", "SkyBox_GUI.txt", "IDD_SkyBox", "CDV"},
    {"Sun", "GeomObj", "Enviroment", "Sun", "Sun_GUI.txt", "IDD_Sun", "CDPV"},
    {"ParticaleBoxEmmiter", "GeomObj", "Particals", "Box", "ParticaleBoxEmmiter_GUI.txt", "IDD_ParticaleBoxEmmiter",
     "CDPSV"},
    {"ParticaleEmmiter", "GeomObj", "Particals", "Point", "ParticaleEmmiter_GUI.txt", "IDD_ParticaleEmmiter", "CDPV"},
    {"ParticaleModelBoxEmmiter", "GeomObj", "Particals", "EMD Box", "ParticaleModelBoxEmmiter_GUI.txt", "", "CDPS"},
    {"ParticaleModelEmmiter", "GeomObj", "Particals", "EMD Point", "ParticaleModelEmmiter_GUI.txt", "", "CDP"},
    {"Terrain", "GeomObj", "Geometry", "Terrain", "Terra_GUI.txt", "", "CDPSR"},
    {"FlatOcean", "GeomObj", "Enviroment", "FlatOcean", "FlatOcean_GUI.txt", "IDD_FlatOcean", "DV"},
    {"Ocean", "GeomObj", "Enviroment", "Ocean", "Ocean_GUI.txt", "IDD_Ocean", "DV"},
    {"Track", "GeomObj", "Track", "Track", "Track_GUI.txt", "", "C"},
    {"CameraTrack", "GeomObj", "Cameras", "TrackCam", "CameraTrack_GUI.txt", "", "C"},
    {"StaticCamera", "GeomObj", "Cameras", "StaticCamera", "StaticCamera_GUI.txt", "IDD_StaticCamera", "CPRV"},
    {"DualTriger", "GeomObj", "Logic", "DualTriger", "DualTriger_GUI.txt", "IDD_DualTriger", "CV"},
    {"Triger", "GeomObj", "Logic", "Triger", "Triger_GUI.txt", "", "C"},
    {"Music", "GeomObj", "Sound", "Music", "Music_GUI.txt", "", "C"},
    {"SFX", "GeomObj", "Sound", "SFX", "Sound_GUI.txt", "", "CP"},
    {"Back2D", "GeomObj", "PostProcess", "Back2D", "Back2D_GUI.txt", "IDD_Back2D", "DV"},
    {"Fade", "GeomObj", "PostProcess", "Fade", "Fade_GUI.txt", "IDD_Fade", "DV"},
    {"Glow", "GeomObj", "PostProcess", "Glow", "PostEff_Glow_GUI.txt", "IDD_PostEff_Glow", "V"},
};

struct GfxTypeRow {
    const char* type;
    const char* panel;
    std::vector<std::string> attachTo;
};

// These four emitter types appear in several attach lists, always in this order and after the
// first entries.
const std::vector<std::string> kEmitters = {"ParticaleEmmiter", "ParticaleBoxEmmiter", "ParticaleModelEmmiter",
                                            "ParticaleModelBoxEmmiter"};

// Returns a with b appended, so nested calls build an attach list in the exact order the registry
// must report.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const GfxTypeRow kGfxTypes[] = {
    {"Attach", "GFX_Attach_GUI.txt",
     Join(Join({"Model", "PointLight"}, kEmitters), {"SFX", "BillBoards", "StaticCamera"})},
    {"DynamicLghting", "GFX_PerPixelLight_GUI.txt", {"Model"}},
    {"PtL Flare", "GFX_PL_Flare_GUI.txt", {"PointLight"}},
    {"GlobalShadow", "GFX_TerraGlShadow_GUI.txt", {"Terrain"}},
    {"Decals", "GFX_TerraDecals_GUI.txt", {"Terrain"}},
    {"Grass", "GFX_TerraGrass_GUI.txt", {"Terrain"}},
    {"TerraHide", "GFX_TerraHide_GUI.txt", {"Terrain"}},
    {"ProjTexture", "GFX_OceanProj_GUI.txt", {"Ocean"}},
    {"Reflection", "GFX_Reflection_GUI.txt", Join(Join({"Model", "Terrain"}, kEmitters), {"BillBoards"})},
    {"Track", "GFX_Track_GUI.txt", Join(Join({"Model", "PointLight"}, kEmitters), {"SFX", "BillBoards"})},
};

// True when the letter appears anywhere in flags, so the order of the letters does not matter.
bool Has(const char* flags, char flag) { return std::string(flags).find(flag) != std::string::npos; }

TEST(TypeRegistry, NodeTypesAtTheirIndicesWithTheirMetadata)
{
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    // Both loops and the out-of-range checks below rely on there being exactly 25 node types.
    ASSERT_EQ(registry.NodeDescCount(), 25);
    for (int i = 0; i < 25; ++i) {
        const NodeTypeRow& row = kNodeTypes[i];
        const TNode_Desc* desc = registry.NodeDescAt(i);
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(desc->GetTypeName(), row.type);
        EXPECT_STREQ(desc->GetListKind(), row.list);
        EXPECT_STREQ(desc->GetCategory(), row.category);
        EXPECT_STREQ(desc->GetLabel(), row.label);
        // The registry stores the full path of each panel file, with the editor GUI folder in
        // front of the name in the row.
        EXPECT_EQ(std::string(desc->GetPanelFile()), std::string("Data\\Editor\\Node GUI\\") + row.panel);
        EXPECT_STREQ(desc->GetDialogId(), row.dialog);
        EXPECT_EQ(desc->CanCopy(), Has(row.flags, 'C'));
        EXPECT_EQ(desc->DrawnWhilePlaying(), Has(row.flags, 'D'));
        EXPECT_EQ(desc->HasPosition(), Has(row.flags, 'P'));
        EXPECT_EQ(desc->HasScale(), Has(row.flags, 'S'));
        EXPECT_EQ(desc->HasRotation(), Has(row.flags, 'R'));
        EXPECT_EQ(desc->DeclaresValueContainer(), Has(row.flags, 'V'));
        // Every registered node type answers true here, so there is no letter for it in the rows.
        EXPECT_TRUE(desc->ReservedFlag());
    }
    // Indices outside 0 to 24 give null at either end instead of reading past the table.
    EXPECT_EQ(registry.NodeDescAt(25), nullptr);
    EXPECT_EQ(registry.NodeDescAt(-1), nullptr);
}

TEST(TypeRegistry, ModifierTypesAtTheirIndicesWithTheirAttachLists)
{
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    ASSERT_EQ(registry.GfxDescCount(), 10);
    for (int i = 0; i < 10; ++i) {
        const GfxTypeRow& row = kGfxTypes[i];
        const TNode_GFX_Desc* desc = registry.GfxDescAt(i);
        SCOPED_TRACE(row.type);
        EXPECT_STREQ(desc->GetTypeName(), row.type);
        EXPECT_STREQ(registry.GfxTypeName(i), row.type);
        EXPECT_EQ(std::string(desc->GetPanelFile()), std::string("Data\\Editor\\Node GUI\\") + row.panel);
        // No modifier type here allows more than one of its kind on a node.
        EXPECT_FALSE(desc->AllowSeveral());
        std::vector<std::string> attach;
        for (int k = 0; k < desc->GetAttachCount(); ++k) {
            attach.push_back(desc->GetAttachName(k));
        }
        EXPECT_EQ(attach, row.attachTo);
        // Asking one past the last attach name gives an empty string, not a null.
        EXPECT_STREQ(desc->GetAttachName(desc->GetAttachCount()), "");
    }
    EXPECT_STREQ(registry.GfxTypeName(10), "");
}

TEST(TypeRegistry, RegisteringTwiceAddsNothing)
{
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    // A second registration finds each type already there and adds no duplicate.
    RegisterAllTypes(registry);
    EXPECT_EQ(registry.NodeDescCount(), 25);
    EXPECT_EQ(registry.GfxDescCount(), 10);
}

TEST(TypeRegistry, LookupsAreExactAndTheTwoRegistriesAreSeparate)
{
    auto registry = scenetest::MakeRegistry();
    // Lookups need the exact type name: a shorter name, another case, a panel file stem such as
    // "Sound" or "PostEff_Glow", and null all give null.
    EXPECT_EQ(registry->FindNodeDesc("Terra"), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("terrain"), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("TERRAIN"), nullptr);
    ASSERT_NE(registry->FindNodeDesc("Terrain"), nullptr);
    EXPECT_EQ(registry->FindNodeDesc(nullptr), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("Sound"), nullptr);
    EXPECT_NE(registry->FindNodeDesc("SFX"), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("PostEff_Glow"), nullptr);
    EXPECT_NE(registry->FindNodeDesc("Glow"), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("Loader"), nullptr);

    // "Track" names a node type and a modifier type.
    TNode_Desc* trackNode = registry->FindNodeDesc("Track");
    TNode_GFX_Desc* trackGfx = registry->FindGfxDesc("Track");
    ASSERT_NE(trackNode, nullptr);
    ASSERT_NE(trackGfx, nullptr);
    // The two registries are searched separately, so the same name gives the node entry at 15 and
    // the modifier entry at 9.
    EXPECT_EQ(trackNode, registry->NodeDescAt(15));
    EXPECT_EQ(trackGfx, registry->GfxDescAt(9));
    EXPECT_EQ(registry->FindGfxDesc("track"), nullptr);
}

TEST(TypeRegistry, AttachRules)
{
    TTypeRegistry registry;
    RegisterAllTypes(registry);
    struct Case {
        const char* node;
        const char* gfx;
        bool allowed;
    };
    // CanAttach holds only when the modifier type exists and its attach list holds the node type
    // name spelt exactly, so "model" and an unknown modifier are refused.
    const Case cases[] = {
        {"Model", "Reflection", true},      {"Ocean", "Reflection", false},   {"Model", "PtL Flare", false},
        {"PointLight", "PtL Flare", true},  {"Terrain", "Grass", true},       {"Model", "Grass", false},
        {"StaticCamera", "Attach", true},   {"StaticCamera", "Track", false}, {"model", "Reflection", false},
        {"Model", "NoSuchModifier", false}, {"Ocean", "ProjTexture", true},   {"FlatOcean", "ProjTexture", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.CanAttach(c.node, c.gfx), c.allowed) << c.node << " + " << c.gfx;
    }
}

TEST(TypeRegistry, EveryTypeCreatesItsNodeAndUnknownNamesNothing)
{
    scenetest::GlobalSceneFixture scene;
    // Unknown type names create nothing in either registry.
    auto registry = scenetest::MakeRegistry(false);
    EXPECT_EQ(registry->CreateNode("Nothing"), nullptr);
    EXPECT_EQ(registry->CreateGfx("Nothing"), nullptr);
    for (int k = 0; k < registry->NodeDescCount(); ++k) {
        const char* type = registry->NodeDescAt(k)->GetTypeName();
        std::unique_ptr<TNode> node(registry->CreateNode(type));
        ASSERT_NE(node, nullptr) << type;
        // Made nodes are initialised: they leave the scene's draw lists and groups again.
        node->Release();
    }
    for (int k = 0; k < registry->GfxDescCount(); ++k) {
        const char* type = registry->GfxDescAt(k)->GetTypeName();
        std::unique_ptr<TNode_GFX> modifier(registry->CreateGfx(type));
        EXPECT_NE(modifier, nullptr) << type;
    }

    std::unique_ptr<TNode> triger(registry->CreateNode("Triger"));
    ASSERT_NE(triger, nullptr);
    EXPECT_NE(dynamic_cast<TNode_Triger*>(triger.get()), nullptr);
    EXPECT_EQ(triger->GetDesc(), registry->FindNodeDesc("Triger"));
    // Only types with the V letter point at a value container; Triger has none and DualTriger
    // gives its static container.
    EXPECT_EQ(registry->FindNodeDesc("Triger")->GetValueContainer(), nullptr);
    triger->Release();

    std::unique_ptr<TNode> dual(registry->CreateNode("DualTriger"));
    ASSERT_NE(dual, nullptr);
    EXPECT_NE(dynamic_cast<TNode_DualTriger*>(dual.get()), nullptr);
    EXPECT_EQ(registry->FindNodeDesc("DualTriger")->GetValueContainer(), &TNode_DualTriger::Container());
    dual->Release();
}

TEST(TypeRegistry, CloneCopiesBaseAndTypeFieldsAndDirtiesTheTransform)
{
    auto registry = scenetest::MakeRegistry(false);
    TNode* source = registry->CreateNode("Triger");
    auto* triger = static_cast<TNode_Triger*>(source);
    source->SetName("Door");
    source->SetTreePath("Logic");
    // Cleared on the source to show that the copy does not take this value but gets 2, which marks
    // its transform for a rebuild.
    source->transformDirty = 0;
    triger->TimeToSend = 2.5f;
    triger->timer = 1.0f;
    triger->IsRND = true;
    triger->AddCommand();
    std::snprintf(triger->commands[0].node, sizeof(triger->commands[0].node), "Lamp");

    TNode* copy = registry->CloneNode(source);
    ASSERT_NE(copy, nullptr);
    auto* copied = static_cast<TNode_Triger*>(copy);
    EXPECT_STREQ(copy->GetName(), "Door");
    EXPECT_STREQ(copy->GetTreePath(), "Logic");
    EXPECT_EQ(copy->transformDirty, 2);
    EXPECT_EQ(copied->TimeToSend, 2.5f);
    EXPECT_EQ(copied->timer, 1.0f);
    EXPECT_TRUE(copied->IsRND);
    ASSERT_EQ(copied->commands.size(), 1u);
    EXPECT_STREQ(copied->commands[0].node, "Lamp");
    // Cloning needs a node with a type descriptor; null, or a plain TNode with no type, gives
    // null.
    EXPECT_EQ(registry->CloneNode(nullptr), nullptr);
    TNode orphan;
    EXPECT_EQ(registry->CloneNode(&orphan), nullptr);
    // Both nodes are released from the scene first and then deleted, since CloneNode returns a new
    // node the caller owns.
    for (TNode* node : {source, copy}) {
        node->Release();
        delete node;
    }
}

TEST(TypeRegistry, ModifierCloneAttachesToTheSourceOwnerAndCopiesSettings)
{
    auto registry = scenetest::MakeRegistry();
    TNode owner;
    TNode_GFX* source = registry->CreateGfx("Attach");
    ASSERT_NE(source, nullptr);
    source->AttachTo(&owner);
    // The factories plugged in by MakeRegistry make RecorderGfx modifiers, so the cast can set a
    // setting for the clone to copy.
    static_cast<scenetest::RecorderGfx*>(source)->value = 4.5f;
    TNode_GFX* copy = registry->FindGfxDesc("Attach")->Clone(source);
    ASSERT_NE(copy, nullptr);
    // The clone is attached to the source's owner and keeps the same descriptor.
    EXPECT_EQ(copy->owner, &owner);
    EXPECT_EQ(static_cast<scenetest::RecorderGfx*>(copy)->value, 4.5f);
    EXPECT_EQ(copy->GetDesc(), registry->FindGfxDesc("Attach"));
    for (TNode_GFX* modifier : {source, copy}) {
        modifier->Release();
        delete modifier;
    }
}

TEST(TypeRegistry, FullRegistriesAndAttachListsRefuseMore)
{
    TTypeRegistry registry;
    // Each registry takes up to kCapacity descriptors; past that, and for null, AddNodeDesc and
    // AddGfxDesc return false and the count stays at capacity.
    for (int i = 0; i < TTypeRegistry::kCapacity; ++i) {
        EXPECT_TRUE(registry.AddNodeDesc(std::make_unique<TNode_Desc>()));
        EXPECT_TRUE(registry.AddGfxDesc(std::make_unique<TNode_GFX_Desc>()));
    }
    EXPECT_FALSE(registry.AddNodeDesc(std::make_unique<TNode_Desc>()));
    EXPECT_FALSE(registry.AddGfxDesc(std::make_unique<TNode_GFX_Desc>()));
    EXPECT_FALSE(registry.AddNodeDesc(nullptr));
    EXPECT_EQ(registry.NodeDescCount(), TTypeRegistry::kCapacity);

    TNode_GFX_Desc desc("Test", "");
    // Adding 25 names stops at kMaxAttachNames, and the names past that are dropped.
    for (int i = 0; i < 25; ++i) {
        desc.AddAttachName(("Type" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(desc.GetAttachCount(), TNode_GFX_Desc::kMaxAttachNames);
    // Setting the count back to zero lets the next name go into slot 0, where its 100 characters
    // are cut to 63.
    desc.attachCount = 0;
    desc.AddAttachName(std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(desc.GetAttachName(0)), std::string(63, 'x'));
}

TEST(TypeRegistry, BaseDescriptorAnswers)
{
    // A descriptor made with no arguments has no type name, copies, is drawn while playing, has
    // position and scale but no rotation, sits in Geometry, and creates nothing.
    TNode_Desc desc;
    EXPECT_TRUE(desc.CanCopy());
    EXPECT_STREQ(desc.GetTypeName(), "");
    EXPECT_STREQ(desc.GetListKind(), "");
    EXPECT_TRUE(desc.DrawnWhilePlaying());
    EXPECT_TRUE(desc.HasPosition());
    EXPECT_TRUE(desc.HasScale());
    EXPECT_FALSE(desc.HasRotation());
    EXPECT_STREQ(desc.GetCategory(), "Geometry");
    EXPECT_EQ(desc.Create(), nullptr);
    EXPECT_EQ(desc.GetValueContainer(), nullptr);
}

}  // namespace
