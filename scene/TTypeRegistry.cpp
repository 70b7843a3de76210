/*
 * Holds node and modifier descriptors in two vectors in registration order and finds them by exact
 * type name or by index. It also builds the engine's own set from static rows. Each node row's
 * flag letters become booleans in a TNodeTypeInfo, and each modifier row's non-null attach names
 * become the node types CanAttach accepts for it. RegisterAllTypes fills a registry only when it
 * has no node types yet. Lookups return null, or an empty name, for unknown names and out-of-range
 * indices.
 */
#include "scene/TTypeRegistry.h"

#include <cstring>

#include "scene/TNode.h"
#include "scene/TNode_GFX.h"

// The registry instance shared by the program's code; TSceneFile takes a registry as an argument
// instead of reaching for this one.
TTypeRegistry g_TypeRegistry;

// Refuses a null descriptor, or any descriptor once kCapacity are held, and returns false. A
// refused descriptor is deleted when the unique_ptr parameter goes out of scope.
bool TTypeRegistry::AddNodeDesc(std::unique_ptr<TNode_Desc> desc)
{
    if (!desc || nodes_.size() >= size_t(kCapacity)) {
        return false;
    }
    nodes_.push_back(std::move(desc));
    return true;
}

bool TTypeRegistry::AddGfxDesc(std::unique_ptr<TNode_GFX_Desc> desc)
{
    if (!desc || gfx_.size() >= size_t(kCapacity)) {
        return false;
    }
    gfx_.push_back(std::move(desc));
    return true;
}

// A linear strcmp search, so the first type registered under a name is the one found. Node and
// modifier names live in separate vectors, so "Track" can be both.
TNode_Desc* TTypeRegistry::FindNodeDesc(const char* typeName) const
{
    if (!typeName) {
        return nullptr;
    }
    for (const auto& desc : nodes_) {
        if (std::strcmp(desc->GetTypeName(), typeName) == 0) {
            return desc.get();
        }
    }
    return nullptr;
}

// Null when the name is unknown; otherwise whatever the descriptor's Create returns.
TNode* TTypeRegistry::CreateNode(const char* typeName) const
{
    TNode_Desc* desc = FindNodeDesc(typeName);
    return desc ? desc->Create() : nullptr;
}

// Any index outside 0 to NodeDescCount()-1 gives null, so callers can walk indices without
// checking first.
TNode_Desc* TTypeRegistry::NodeDescAt(int index) const
{
    return (index >= 0 && index < NodeDescCount()) ? nodes_[size_t(index)].get() : nullptr;
}

TNode_GFX_Desc* TTypeRegistry::FindGfxDesc(const char* typeName) const
{
    if (!typeName) {
        return nullptr;
    }
    for (const auto& desc : gfx_) {
        if (std::strcmp(desc->GetTypeName(), typeName) == 0) {
            return desc.get();
        }
    }
    return nullptr;
}

TNode_GFX* TTypeRegistry::CreateGfx(const char* typeName) const
{
    TNode_GFX_Desc* desc = FindGfxDesc(typeName);
    return desc ? desc->Create() : nullptr;
}

TNode_GFX_Desc* TTypeRegistry::GfxDescAt(int index) const
{
    return (index >= 0 && index < GfxDescCount()) ? gfx_[size_t(index)].get() : nullptr;
}

// An out-of-range index gives an empty name rather than null.
const char* TTypeRegistry::GfxTypeName(int index) const
{
    TNode_GFX_Desc* desc = GfxDescAt(index);
    return desc ? desc->GetTypeName() : "";
}

// Looks through the modifier's attach list for an exact, case-sensitive match with the node type.
// CanAttach("Terrain", "Grass") is true, while CanAttach("Model", "Grass") and any unknown
// modifier give false.
bool TTypeRegistry::CanAttach(const char* nodeTypeName, const char* gfxTypeName) const
{
    TNode_GFX_Desc* desc = FindGfxDesc(gfxTypeName);
    if (!desc || !nodeTypeName) {
        return false;
    }
    for (int i = 0; i < desc->GetAttachCount(); ++i) {
        if (std::strcmp(desc->GetAttachName(i), nodeTypeName) == 0) {
            return true;
        }
    }
    return false;
}

// The copy is made by the node's own descriptor and gets the same transformDirty value a freshly
// loaded node gets.
TNode* TTypeRegistry::CloneNode(const TNode* node) const
{
    if (!node || !node->GetDesc()) {
        return nullptr;
    }
    TNode* copy = node->GetDesc()->Clone(node);
    if (copy) {
        copy->transformDirty = 2;
    }
    return copy;
}

// ---- the engine's types ------------------------------------------------------------------

namespace {

// Joins the file name to the panel folder by string literal concatenation:
// NODE_PANEL("Model_GUI.txt") becomes "Data\\Editor\\Node GUI\\Model_GUI.txt".
#define NODE_PANEL(file) "Data\\Editor\\Node GUI\\" file

struct NodeRow {
    const char* typeName;
    const char* listKind;
    const char* category;
    const char* label;
    const char* panelFile;
    const char* dialogId;
    // Each letter present turns its setting on; any other character is ignored, so "CDPS" sets
    // copy, drawn while playing, position and scale, but not rotation or the value container.
    const char* flags;  // C copy, D drawn while playing, P position, S scale, R rotation, V container
};

struct GfxRow {
    const char* typeName;
    const char* panelFile;
    // Entries left out of a row's braces are null and are skipped by AddGfx, so a row names at
    // most ten node types.
    const char* attachTo[10];
};

// The row's strings are copied into the info as pointers to the static literals. The result of
// AddNodeDesc is not looked at.
void AddNode(TTypeRegistry& registry, const NodeRow& row)
{
    auto has = [&](char flag) { return std::strchr(row.flags, flag) != nullptr; };
    TNodeTypeInfo info;
    info.typeName = row.typeName;
    info.listKind = row.listKind;
    info.category = row.category;
    info.label = row.label;
    info.panelFile = row.panelFile;
    info.dialogId = row.dialogId;
    info.canCopy = has('C');
    info.drawnWhilePlaying = has('D');
    info.hasPosition = has('P');
    info.hasScale = has('S');
    info.hasRotation = has('R');
    info.hasValueContainer = has('V');
    registry.AddNodeDesc(std::make_unique<TNode_Desc>(info));
}

void AddGfx(TTypeRegistry& registry, const GfxRow& row)
{
    auto desc = std::make_unique<TNode_GFX_Desc>(row.typeName, row.panelFile);
    for (const char* nodeType : row.attachTo) {
        if (nodeType) {
            desc->AddAttachName(nodeType);
        }
    }
    registry.AddGfxDesc(std::move(desc));
}

// The list kind of every node row except kSaverController.
const char* const kGeomObj = "GeomObj";

const NodeRow kBillBoards{"BillBoards", kGeomObj, "Geometry", "BillBoards", NODE_PANEL("BillBoards_GUI.txt"),
                          "",           "DPS"};
const NodeRow kModel{"Model", kGeomObj, "Geometry", "Model", NODE_PANEL("Model_GUI.txt"), "", "CDPS"};
// The only row whose list kind is "SceneController", which TSceneFile compares to put it under
// SceneControllers; with flag "D" alone it reads and writes no position, scale or rotation.
const NodeRow kSaverController{
    "SaverController", "SceneController", "Screen Saver", "Controller", NODE_PANEL("SaverController_GUI.txt"), "", "D"};
const NodeRow kAmbientLight{
    "AmbientLight", kGeomObj, "Lighting", "Ambient", NODE_PANEL("AmbientLight_GUI.txt"), "", "P"};
const NodeRow kDirectionLight{
    "DirectionLight", kGeomObj, "Lighting", "Direction", NODE_PANEL("DirectionLight_GUI.txt"), "", "CP"};
const NodeRow kPointLight{"PointLight", kGeomObj, "Lighting", "Point", NODE_PANEL("PointLight_GUI.txt"), "", "CP"};
const NodeRow kSkyBox{"SkyBox", kGeomObj, "Enviroment", "SkyBox", NODE_PANEL("SkyBox_GUI.txt"), "IDD_SkyBox", "CDV"};
const NodeRow kSun{"Sun", kGeomObj, "Enviroment", "Sun", NODE_PANEL("Sun_GUI.txt"), "IDD_Sun", "CDPV"};
const NodeRow kParticaleBoxEmmiter{
    "ParticaleBoxEmmiter",     kGeomObj, "Particals", "Box", NODE_PANEL("ParticaleBoxEmmiter_GUI.txt"),
    "IDD_ParticaleBoxEmmiter", "CDPSV"};
const NodeRow kParticaleEmmiter{
    "ParticaleEmmiter",     kGeomObj, "Particals", "Point", NODE_PANEL("ParticaleEmmiter_GUI.txt"),
    "IDD_ParticaleEmmiter", "CDPV"};
const NodeRow kParticaleModelBoxEmmiter{"ParticaleModelBoxEmmiter",
                                        kGeomObj,
                                        "Particals",
                                        "EMD Box",
                                        NODE_PANEL("ParticaleModelBoxEmmiter_GUI.txt"),
                                        "",
                                        "CDPS"};
const NodeRow kParticaleModelEmmiter{"ParticaleModelEmmiter",
                                     kGeomObj,
                                     "Particals",
                                     "EMD Point",
                                     NODE_PANEL("ParticaleModelEmmiter_GUI.txt"),
                                     "",
                                     "CDP"};
// One of two rows with R, along with kStaticCamera; only these two read and write Mat_Rotate.
const NodeRow kTerrain{"Terrain", kGeomObj, "Geometry", "Terrain", NODE_PANEL("Terra_GUI.txt"), "", "CDPSR"};
const NodeRow kFlatOcean{"FlatOcean",     kGeomObj, "Enviroment", "FlatOcean", NODE_PANEL("FlatOcean_GUI.txt"),
                         "IDD_FlatOcean", "DV"};
const NodeRow kOcean{"Ocean", kGeomObj, "Enviroment", "Ocean", NODE_PANEL("Ocean_GUI.txt"), "IDD_Ocean", "DV"};
const NodeRow kTrack{"Track", kGeomObj, "Track", "Track", NODE_PANEL("Track_GUI.txt"), "", "C"};
const NodeRow kCameraTrack{"CameraTrack", kGeomObj, "Cameras", "TrackCam", NODE_PANEL("CameraTrack_GUI.txt"), "", "C"};
const NodeRow kStaticCamera{"StaticCamera",     kGeomObj, "Cameras", "StaticCamera", NODE_PANEL("StaticCamera_GUI.txt"),
                            "IDD_StaticCamera", "CPRV"};
const NodeRow kDualTriger{"DualTriger",     kGeomObj, "Logic", "DualTriger", NODE_PANEL("DualTriger_GUI.txt"),
                          "IDD_DualTriger", "CV"};
const NodeRow kTriger{"Triger", kGeomObj, "Logic", "Triger", NODE_PANEL("Triger_GUI.txt"), "", "C"};
const NodeRow kMusic{"Music", kGeomObj, "Sound", "Music", NODE_PANEL("Music_GUI.txt"), "", "C"};
const NodeRow kSFX{"SFX", kGeomObj, "Sound", "SFX", NODE_PANEL("Sound_GUI.txt"), "", "CP"};
const NodeRow kBack2D{"Back2D", kGeomObj, "PostProcess", "Back2D", NODE_PANEL("Back2D_GUI.txt"), "IDD_Back2D", "DV"};
const NodeRow kFade{"Fade", kGeomObj, "PostProcess", "Fade", NODE_PANEL("Fade_GUI.txt"), "IDD_Fade", "DV"};
const NodeRow kGlow{"Glow", kGeomObj, "PostProcess", "Glow", NODE_PANEL("PostEff_Glow_GUI.txt"), "IDD_PostEff_Glow",
                    "V"};

// May join nine node types, including StaticCamera, which kTrackGfx does not list.
const GfxRow kAttach{"Attach",
                     NODE_PANEL("GFX_Attach_GUI.txt"),
                     {"Model", "PointLight", "ParticaleEmmiter", "ParticaleBoxEmmiter", "ParticaleModelEmmiter",
                      "ParticaleModelBoxEmmiter", "SFX", "BillBoards", "StaticCamera"}};
const GfxRow kDynamicLghting{"DynamicLghting", NODE_PANEL("GFX_PerPixelLight_GUI.txt"), {"Model"}};
const GfxRow kPtLFlare{"PtL Flare", NODE_PANEL("GFX_PL_Flare_GUI.txt"), {"PointLight"}};
const GfxRow kGlobalShadow{"GlobalShadow", NODE_PANEL("GFX_TerraGlShadow_GUI.txt"), {"Terrain"}};
const GfxRow kDecals{"Decals", NODE_PANEL("GFX_TerraDecals_GUI.txt"), {"Terrain"}};
const GfxRow kGrass{"Grass", NODE_PANEL("GFX_TerraGrass_GUI.txt"), {"Terrain"}};
const GfxRow kTerraHide{"TerraHide", NODE_PANEL("GFX_TerraHide_GUI.txt"), {"Terrain"}};
const GfxRow kProjTexture{"ProjTexture", NODE_PANEL("GFX_OceanProj_GUI.txt"), {"Ocean"}};
const GfxRow kReflection{"Reflection",
                         NODE_PANEL("GFX_Reflection_GUI.txt"),
                         {"Model", "Terrain", "ParticaleEmmiter", "ParticaleBoxEmmiter", "ParticaleModelEmmiter",
                          "ParticaleModelBoxEmmiter", "BillBoards"}};
// Shares its name with the kTrack node type, which is harmless because node and modifier lookups
// search separate vectors.
const GfxRow kTrackGfx{"Track",
                       NODE_PANEL("GFX_Track_GUI.txt"),
                       {"Model", "PointLight", "ParticaleEmmiter", "ParticaleBoxEmmiter", "ParticaleModelEmmiter",
                        "ParticaleModelBoxEmmiter", "SFX", "BillBoards"}};

#undef NODE_PANEL

}  // namespace

// Adds 25 node rows and 10 modifier rows, each Add refusing any beyond kCapacity. Node indices run
// from BillBoards at 0, through Terrain at 12, to Glow at 24, and modifier indices from Attach at
// 0 to Track at 9.
void RegisterAllTypes(TTypeRegistry& registry)
{
    // Only node types are checked, so a registry holding modifiers but no node types would gain a
    // second set of modifiers.
    if (registry.NodeDescCount() > 0) {
        return;
    }
    // The order fixes every type's index; the modifiers are interleaved where their node types
    // need them, which does not affect the node indices.
    AddNode(registry, kBillBoards);
    AddGfx(registry, kAttach);
    AddNode(registry, kModel);
    AddNode(registry, kSaverController);
    AddNode(registry, kAmbientLight);
    AddNode(registry, kDirectionLight);
    AddGfx(registry, kDynamicLghting);
    AddGfx(registry, kPtLFlare);
    AddNode(registry, kPointLight);
    AddNode(registry, kSkyBox);
    AddNode(registry, kSun);
    AddNode(registry, kParticaleBoxEmmiter);
    AddNode(registry, kParticaleEmmiter);
    AddNode(registry, kParticaleModelBoxEmmiter);
    AddNode(registry, kParticaleModelEmmiter);
    AddGfx(registry, kGlobalShadow);
    AddGfx(registry, kDecals);
    AddGfx(registry, kGrass);
    AddGfx(registry, kTerraHide);
    AddNode(registry, kTerrain);
    AddNode(registry, kFlatOcean);
    AddGfx(registry, kProjTexture);
    AddGfx(registry, kReflection);
    AddNode(registry, kOcean);
    AddGfx(registry, kTrackGfx);
    AddNode(registry, kTrack);
    AddNode(registry, kCameraTrack);
    AddNode(registry, kStaticCamera);
    AddNode(registry, kDualTriger);
    AddNode(registry, kTriger);
    AddNode(registry, kMusic);
    AddNode(registry, kSFX);
    AddNode(registry, kBack2D);
    AddNode(registry, kFade);
    AddNode(registry, kGlow);
}
