/*
 * Builds and draws a sky box node. A fixed 36-vertex box is filled once at Init from the kFaces
 * table. Each frame it is drawn with the view's translation removed, so it stays centred on the
 * camera, with one textured face for each side that has a picture. Sides are named in side order
 * (Front, Back, Right, Left, Up, Down), while the buffer holds faces with Left and Right swapped;
 * FirstVertex converts between the two. Pictures arrive through LoadSide from the scene file or
 * the editor panel, and power picks the technique and the blend alpha, fading by commands only
 * while the scene plays.
 */
#include "nodes/environment/TNode_SkyBox.h"

#include <algorithm>
#include <cstring>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

// Indexed by side, so the panel list's row number equals the side number used by sides and
// FirstVertex.
const char* const TNode_SkyBox::kSideLabels[kSides] = {"Front Side", "Back Side", "Right Side",
                                                       "Left Side",  "Up Side",   "Down Side"};

namespace {

constexpr float W = TNode_SkyBox::kHalfWidth;
constexpr float H = TNode_SkyBox::kHalfHeight;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

struct FaceCorner {
    float x, y, z, u, v;
};

// Each face's corners as its picture's top-left, top-right, bottom-left and bottom-right, in
// buffer order (Front, Back, Left, Right, Up, Down), with the inward normal.
struct Face {
    FaceCorner corners[4];
    float nx, ny, nz;
};

// Rows are in buffer order; across each face, u runs from 0 to 1 left to right and v from 0 to 1
// top to bottom of its picture.
constexpr Face kFaces[TNode_SkyBox::kSides] = {
    {{{W, H, W, 0, 0}, {-W, H, W, 1, 0}, {W, -H, W, 0, 1}, {-W, -H, W, 1, 1}}, 0, 0, -1},      // Front
    {{{-W, H, -W, 0, 0}, {W, H, -W, 1, 0}, {-W, -H, -W, 0, 1}, {W, -H, -W, 1, 1}}, 0, 0, 1},   // Back
    {{{-W, H, W, 0, 0}, {-W, H, -W, 1, 0}, {-W, -H, W, 0, 1}, {-W, -H, -W, 1, 1}}, 1, 0, 0},   // Left
    {{{W, H, -W, 0, 0}, {W, H, W, 1, 0}, {W, -H, -W, 0, 1}, {W, -H, W, 1, 1}}, -1, 0, 0},      // Right
    {{{-W, H, -W, 0, 0}, {-W, H, W, 1, 0}, {W, H, -W, 0, 1}, {W, H, W, 1, 1}}, 0, -1, 0},      // Up
    {{{-W, -H, W, 0, 0}, {W, -H, W, 1, 0}, {-W, -H, -W, 0, 1}, {W, -H, -W, 1, 1}}, 0, -1, 0},  // Down
};

// Side order to buffer order: Right and Left swap places.
constexpr int kBufferFace[TNode_SkyBox::kSides] = {0, 1, 3, 2, 4, 5};

// Lets the power accessor below reach the field from a base node reference.
TNode_SkyBox& AsSkyBox(TNode& node) { return static_cast<TNode_SkyBox&>(node); }

}  // namespace

// Exposes power to the editor's property list as a float in the Properties group; the lambda
// returns the field's address in whichever node it is handed.
TNode_SkyBox::TpowerValueContainer::TpowerValueContainer()
    : TValueContainer({{kPropertyFloat, "power", "Properties", [](TNode& n) -> void* { return &AsSkyBox(n).power; }}})
{
}

TValueContainer& TNode_SkyBox::Container()
{
    // One function-local instance, built on first use and shared by every sky box node.
    static TpowerValueContainer container;
    return container;
}

TNode* TNode_SkyBox::Create() { return new TNode_SkyBox(); }

// Copies power, the side names with their texture handles, the panel's current side and the fade;
// vertexBuffer_ stays the target's own.
void TNode_SkyBox::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_SkyBox&>(source);
    auto& to = static_cast<TNode_SkyBox&>(target);
    to.power = from.power;
    to.sides = from.sides;
    to.currentSide = from.currentSide;
    to.powerFade = from.powerFade;
}

std::array<StaticVertex, TNode_SkyBox::kVertices> TNode_SkyBox::BoxVertices()
{
    // Face f fills vertices f*6 to f*6+5, and kOrder makes the triangles top-left, top-right,
    // bottom-left and bottom-left, top-right, bottom-right. For Back (face 1) that is vertices 6
    // to 11.
    std::array<StaticVertex, kVertices> vertices{};
    // Two triangles a face, clockwise as seen from inside.
    constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int face = 0; face < kSides; ++face) {
        const Face& f = kFaces[face];
        for (int i = 0; i < 6; ++i) {
            const FaceCorner& c = f.corners[kOrder[i]];
            vertices[size_t(face * 6 + i)] = StaticVertex{c.x, c.y, c.z, f.nx, f.ny, f.nz, kWhite, c.u, c.v};
        }
    }
    return vertices;
}

// Maps side order to a vertex offset: Right (side 2) is buffer face 3, so its triangles start at
// vertex 18. side must be 0 to 5, since it indexes the table unchecked.
int TNode_SkyBox::FirstVertex(int side) { return kBufferFace[side] * 6; }

// Sets power to 1 whatever the node held, registers the draw callback under kDrawKey, and fills
// the buffer once from BoxVertices; if locking fails, nothing is written.
void TNode_SkyBox::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_SkyBox::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
    power = 1.0f;
    g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex, kVertices);
    if (auto* target = static_cast<StaticVertex*>(g_BufferManager.LockVertices(vertexBuffer_))) {
        const auto vertices = BoxVertices();
        std::copy(vertices.begin(), vertices.end(), target);
        g_BufferManager.UnlockVertices(vertexBuffer_);
    }
}

void TNode_SkyBox::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_SkyBox::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_SkyBox::SaveProperties(TSceneWriter& writer)
{
    // Writes all six names in side order, the placeholder included, so LoadProperties can read
    // them back by position.
    for (const Side& side : sides) {
        writer.WriteText("Side", side.fileName);
    }
}

void TNode_SkyBox::LoadSide(int side, const char* fileName)
{
    // side indexes sides unchecked and must be 0 to 5; the name goes through scene::CopyText into
    // the fixed-size field before it is tested.
    Side& s = sides[size_t(side)];
    scene::CopyText(s.fileName, fileName);
    // A side saved without a picture keeps the placeholder name: nothing to look for.
    s.texture = !s.fileName[0] || std::strcmp(s.fileName, "Not Loaded") == 0
                    ? TTextureHandle{}
                    : g_TextureManager.Load(s.fileName, kTextureFolder, true);
}

void TNode_SkyBox::LoadProperties(const TSceneElement& properties)
{
    // Side elements are taken in file order as sides 0, 1, 2 and so on, and a seventh or later is
    // ignored. Sides with no element keep what they held, and a missing value loads as an empty
    // name with no texture.
    int loaded = 0;
    for (TSceneElement element = properties.Child("Side"); element && loaded < kSides; element = element.Next("Side")) {
        const char* value = element.Value();
        LoadSide(loaded++, value ? value : "");
    }
    // Checks all six sides, including ones the file did not name, and logs each whose handle
    // yields no texture.
    for (int side = 0; side < kSides; ++side) {
        if (!g_TextureManager.Texture(sides[size_t(side)].texture.index)) {
            g_Log.Write("SkyBox %s: the %s has no picture (%s) and is not drawn", name, kSideLabels[side],
                        sides[size_t(side)].fileName);
        }
    }
}

// ---- play ----------------------------------------------------------------------------------

void TNode_SkyBox::Update(float seconds)
{
    TNode::Update(seconds);
    // The fade advances only during play; in the editor, power is set directly.
    if (g_Scene.IsPlaying()) {
        powerFade.Step(power, seconds);
    }
}

// Hands the fade the current power at play start; at stop, power and the fade target both return
// to the fade's saved value.
void TNode_SkyBox::OnSceneStart() { powerFade.Begin(power); }

void TNode_SkyBox::OnSceneStop() { power = powerFade.target = powerFade.saved; }

void TNode_SkyBox::OnCommand(const char* command, int count, const TCommandText* params)
{
    // Commands that FadeCommand does not take go on to the base node.
    if (!FadeCommand(command, count, params, power, powerFade)) {
        TNode::OnCommand(command, count, params);
    }
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_SkyBox::Draw(TNode* node) { node->Render(); }

const char* TNode_SkyBox::Technique() const { return power == 1.0f ? "SkyBox" : "SkyBoxBlend"; }

void TNode_SkyBox::Render()
{
    TEffectHandle effect = g_EffectManager.Find(kEffect);
    // Nothing is drawn without the effect, or when power is zero, negative or NaN; the negated
    // comparison is false for NaN as well.
    if (effect.index < 0 || !(power > 0.0f)) {
        return;
    }
    const Matrix savedView = g_VideoDevice.GetView();
    Matrix centred = savedView;
    // Zeroing the translation row keeps only the camera's turn, so the box moves with the camera
    // and never comes nearer. savedView is put back at the end.
    centred.m[3][0] = centred.m[3][1] = centred.m[3][2] = 0.0f;
    centred.m[3][3] = 1.0f;
    g_VideoDevice.SetView(centred);

    // Alpha is power capped at 1. Power 0.4 draws at 40% through SkyBoxBlend; power 1.5 gives full
    // alpha but still SkyBoxBlend, since only exactly 1 selects SkyBox.
    const float colour[4] = {1.0f, 1.0f, 1.0f, std::min(power, 1.0f)};
    g_EffectManager.SetMatrix(effect, "mWorldViewProj", g_VideoDevice.GetWorldViewProjection());
    g_EffectManager.SetFloatArray(effect, "Color", colour, 4);
    // The box lies far beyond any far plane: clamped in depth instead of cut away.
    g_VideoDevice.SetRenderState(D3DRS_DEPTHCLAMP_EXT, 1);
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_EffectManager.Begin(effect, Technique());
    // Each pass draws every side that has a texture as two triangles starting at FirstVertex;
    // sides without a picture are skipped in every pass.
    while (g_EffectManager.NextPass(effect)) {
        for (int side = 0; side < kSides; ++side) {
            const int texture = sides[size_t(side)].texture.index;
            if (!g_TextureManager.Texture(texture)) {
                continue;
            }
            g_TextureManager.Bind(0, texture);
            g_EffectManager.CommitChanges(effect);
            g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(FirstVertex(side)), 2);
        }
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    g_VideoDevice.SetRenderState(D3DRS_DEPTHCLAMP_EXT, 0);
    g_VideoDevice.SetView(savedView);
}

// ---- editing -------------------------------------------------------------------------------

void TNode_SkyBox::ShowPanel(bool show)
{
    // The panel is refreshed only when ShowEditorPanel returns true.
    if (ShowEditorPanel(kPanel, show)) {
        SyncPanel();
    }
}

void TNode_SkyBox::SyncPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // The list is cleared and refilled on every sync; then the image and the file name show the
    // current side.
    widgets.ClearList("IDSB_Sides");
    for (const char* label : kSideLabels) {
        widgets.AddListItem("IDSB_Sides", label);
    }
    widgets.SetListSelection("IDSB_Sides", currentSide);
    widgets.SetImage("IDSB_Tex", sides[size_t(currentSide)].texture.index);
    widgets.SetText("IDSB_Load", sides[size_t(currentSide)].fileName);
}

void TNode_SkyBox::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // Only a side change or a completed file choice refreshes the panel. An out-of-range
    // selection, a cancelled chooser or any other event returns with nothing changed.
    if (widgets.SelectionChanged("IDSB_Sides")) {
        const int chosen = widgets.GetListSelection("IDSB_Sides");
        if (chosen < 0 || chosen >= kSides) {
            return;
        }
        currentSide = chosen;
    } else if (widgets.ButtonPressed("IDSB_Load")) {
        std::string fileName, folder;
        if (!widgets.ChooseFile("\\Data\\Textures\\SkyBox\\", fileName, folder)) {
            return;
        }
        // Loads into the side shown, through LoadSide, so an empty name or the placeholder leaves
        // the side without a texture.
        LoadSide(currentSide, fileName.c_str());
    } else {
        return;
    }
    SyncPanel();
}
