/*
 * Puts textured rectangles (decals) on a terrain by cutting the terrain's own cells under each one
 * into a vertex buffer per decal, drawn with the terrain's shading. Decals are saved and loaded as
 * Decal elements. All of them are cut again when the terrain's transform or grid shape changes, or
 * during the first Updates after a load or copy, and a single one when it is edited. Editing goes
 * through the panel, picking with the mouse on screen, and the edit cursor, which moves, turns and
 * scales the current decal; current is -1 when none is chosen. Freed buffer handles go to a spare
 * list, and later decals reuse them.
 */
#include "nodes/terrain/TNode_GFX_TerraDecal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "media/effect/CEffectManager.h"
#include "nodes/terrain/GrowingVertices.h"
#include "nodes/terrain/TNode_Terra.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr float kAlphaPerSliderStep = 0.01f;

// A point of the terrain's local space on the screen, as window fractions (y down); false
// behind the camera.
bool ScreenPoint(const Vec3& world, const Matrix& viewProjection, Vec2& at)
{
    // Clip coordinates; a w that is not above 0 (NaN included) means the point is not in front of
    // the camera.
    const Vec4 clip = Vec3Transform(world, viewProjection);
    if (!(clip.w > 0.0f)) {
        return false;
    }
    // Maps NDC −1…1 to 0…1 with y flipped: NDC x 0.5 gives 0.75, NDC y 0.5 gives 0.25.
    at = {(1.0f + clip.x / clip.w) / 2.0f, (1.0f - clip.y / clip.w) / 2.0f};
    return true;
}

}  // namespace

TNode_GFX* TNode_GFX_TerraDecal::Create() { return new TNode_GFX_TerraDecal(); }

void TNode_GFX_TerraDecal::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    const auto& from = static_cast<const TNode_GFX_TerraDecal&>(source);
    auto& to = static_cast<TNode_GFX_TerraDecal&>(target);
    // Each decal is taken by value, so clearing its buffer fields leaves the source's decals
    // untouched.
    for (TTerraDecal decal : from.decals) {
        // The copy cuts its own meshes.
        decal.buffer = -1;
        decal.capacity = 0;
        decal.triangles = 0;
        to.decals.push_back(decal);
    }
    to.current = from.current;
    // The copy's next two Updates cut all its meshes again.
    to.rebuildCounter = 2;
}

TNode_Terra* TNode_GFX_TerraDecal::Terrain() const { return dynamic_cast<TNode_Terra*>(owner); }

void TNode_GFX_TerraDecal::AttachTo(TNode* node)
{
    owner = node;
    // No decal is chosen after attaching.
    current = -1;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_TerraDecal::Draw, kDrawKey);
}

void TNode_GFX_TerraDecal::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_TerraDecal::Draw);
    for (TTerraDecal& decal : decals) {
        // Buffer handles go to spareBuffers_ before the list is cleared, so none is lost.
        FreeBuffer(decal);
    }
    decals.clear();
    current = -1;
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_GFX_TerraDecal::SaveProperties(TSceneWriter& writer)
{
    for (const TTerraDecal& decal : decals) {
        // One Decal element per decal, in list order, which is also the order Render draws them
        // in.
        writer.BeginElement("Decal");
        writer.WriteFloat("x", decal.x);
        writer.WriteFloat("z", decal.z);
        writer.WriteFloat("dx", decal.dx);
        writer.WriteFloat("dz", decal.dz);
        writer.WriteFloat("angle", decal.angle);
        writer.WriteFloat("alpha", decal.alpha);
        writer.WriteText("TexName", decal.texture.name);
        writer.EndElement("Decal");
    }
}

void TNode_GFX_TerraDecal::LoadProperties(const TSceneElement& properties)
{
    // Every value is optional, so missing ones keep the TTerraDecal defaults; loaded decals are
    // added after any already there.
    for (TSceneElement element = properties.Child("Decal"); element; element = element.Next("Decal")) {
        TTerraDecal decal;
        element.ReadFloat("x", decal.x, TSceneElement::kOptional);
        element.ReadFloat("z", decal.z, TSceneElement::kOptional);
        element.ReadFloat("dx", decal.dx, TSceneElement::kOptional);
        element.ReadFloat("dz", decal.dz, TSceneElement::kOptional);
        element.ReadFloat("angle", decal.angle, TSceneElement::kOptional);
        element.ReadFloat("alpha", decal.alpha, TSceneElement::kOptional);
        std::string name;
        // The texture is loaded only when TexName is present.
        if (element.ReadText("TexName", name, TSceneElement::kOptional)) {
            LoadTexture(decal, name.c_str());
        }
        decals.push_back(decal);
    }
    // The terrain's own transform settles over its first frames; cut the meshes after it.
    rebuildCounter = 2;
}

void TNode_GFX_TerraDecal::LoadTexture(TTerraDecal& decal, const char* name) const
{
    decal.texture = g_TextureManager.Load(name, kTextureFolder, true);
}

// ---- meshes --------------------------------------------------------------------------------

bool TNode_GFX_TerraDecal::GridChanged() const
{
    const TNode_Terra* terrain = Terrain();
    return terrain && terrain->grid.GetShape() != builtShape_;
}

void TNode_GFX_TerraDecal::NoteGrid()
{
    if (const TNode_Terra* terrain = Terrain()) {
        // Recorded only after a full rebuild: RebuildDecal does not record it, so cutting one
        // decal never hides a grid change from GridChanged.
        builtShape_ = terrain->grid.GetShape();
    }
}

void TNode_GFX_TerraDecal::Update(float)
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain) {
        return;
    }
    // A reshaped grid is caught here too, whether or not the terrain marked its transform.
    if (terrain->transformDirty > 0 || rebuildCounter > 0 || GridChanged()) {
        RebuildAll();
        // Counts down one full rebuild per Update, so a load or copy gets two even when nothing
        // else changes.
        rebuildCounter = std::max(rebuildCounter - 1, 0);
    }
}

void TNode_GFX_TerraDecal::RebuildAll()
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain) {
        return;
    }
    // Normals are worked out once and shared by all decals.
    const std::vector<Vec3> normals = terrain->grid.VertexNormals();
    for (TTerraDecal& decal : decals) {
        BuildDecalVertices(terrain->grid, normals, decal, scratch_);
        UploadDecal(decal, scratch_);
    }
    NoteGrid();
}

void TNode_GFX_TerraDecal::RebuildDecal(int index)
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain || index < 0 || index >= int(decals.size())) {
        return;
    }
    TTerraDecal& decal = decals[size_t(index)];
    // A single rebuild works out the normals again.
    BuildDecalVertices(terrain->grid, terrain->grid.VertexNormals(), decal, scratch_);
    UploadDecal(decal, scratch_);
}

void TNode_GFX_TerraDecal::UploadDecal(TTerraDecal& decal, const std::vector<StaticVertex>& vertices)
{
    decal.triangles = 0;
    const int count = int(vertices.size());
    // An empty cut leaves triangles at 0 but keeps the buffer, and Render skips the decal.
    if (count == 0) {
        return;
    }
    // A decal without a buffer takes a spare handle first; capacity 0 makes WriteGrowingVertices
    // recreate it at the size needed.
    if (decal.buffer < 0 && !spareBuffers_.empty()) {
        decal.buffer = spareBuffers_.back();
        decal.capacity = 0;
        spareBuffers_.pop_back();
    }
    // Three vertices per triangle; 0 if the buffer cannot be locked.
    decal.triangles = WriteGrowingVertices(decal.buffer, decal.capacity, {&vertices}) / 3;
}

void TNode_GFX_TerraDecal::FreeBuffer(TTerraDecal& decal)
{
    if (decal.buffer >= 0) {
        // Buffer records stay for the life of the program: keep the handle for the next decal.
        spareBuffers_.push_back(decal.buffer);
    }
    decal.buffer = -1;
    decal.capacity = 0;
    decal.triangles = 0;
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_GFX_TerraDecal::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_TerraDecal::Render()
{
    const TNode_Terra* terrain = Terrain();
    // Nothing is drawn without a terrain or decals, or when kEffect is not found.
    if (!terrain || decals.empty()) {
        return;
    }
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    if (effect.index < 0) {
        return;
    }
    const Matrix saved = g_VideoDevice.GetWorld();
    g_VideoDevice.SetWorld(terrain->world);
    // The terrain's own matrices, lights and fog: the copy meets the ground's depth exactly and
    // is lit and fogged like it.
    terrain->SetShadingParameters(effect);
    g_EffectManager.Begin(effect, kTechnique);
    while (g_EffectManager.NextPass(effect)) {
        // Beyond the picture's edge nothing shows: the cells under a decal reach past it.
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
        g_VideoDevice.SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00000000);
        for (const TTerraDecal& decal : decals) {
            // Decals whose cut gave no triangles are skipped.
            if (decal.triangles <= 0) {
                continue;
            }
            g_TextureManager.Bind(0, decal.texture.index);
            g_BufferManager.BindVertices(0, decal.buffer);
            g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(decal.triangles));
        }
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    // Texture addressing goes back to wrap after the effect ends.
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    g_VideoDevice.SetWorld(saved);
}

// ---- editing -------------------------------------------------------------------------------

int TNode_GFX_TerraDecal::AddDecal()
{
    TTerraDecal decal;
    // A new decal is 1 × 1 with the default position, angle and alpha, and carries kNewDecalName;
    // no texture is loaded for it here.
    decal.dx = decal.dz = 1.0f;
    scene::CopyText(decal.texture.name, kNewDecalName);
    decals.push_back(decal);
    // The new decal becomes current and is cut at once.
    current = int(decals.size()) - 1;
    RebuildDecal(current);
    return current;
}

int TNode_GFX_TerraDecal::CopyDecal(int index)
{
    if (index < 0 || index >= int(decals.size())) {
        return -1;
    }
    // Only placement, alpha and texture go into a fresh decal, so the copy gets its own buffer
    // instead of sharing the source's.
    TTerraDecal copy;
    const TTerraDecal& from = decals[size_t(index)];
    copy.x = from.x;
    copy.z = from.z;
    copy.dx = from.dx;
    copy.dz = from.dz;
    copy.angle = from.angle;
    copy.alpha = from.alpha;
    copy.texture = from.texture;
    decals.push_back(copy);
    current = int(decals.size()) - 1;
    RebuildDecal(current);
    return current;
}

void TNode_GFX_TerraDecal::DeleteDecal(int index)
{
    if (index < 0 || index >= int(decals.size())) {
        return;
    }
    FreeBuffer(decals[size_t(index)]);
    // Erasing shifts the later indices down, so current is cleared rather than left pointing at a
    // different decal.
    decals.erase(decals.begin() + index);
    current = -1;
}

int TNode_GFX_TerraDecal::Pick(float pointerX, float pointerY) const
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain) {
        return -1;
    }
    // Each decal is tested as a screen rectangle around its centre: the centre and points half a
    // size away along the camera's right and up axes are projected.
    const Matrix viewProjection = g_VideoDevice.GetView() * g_VideoDevice.GetProjection();
    const Matrix inverseView = g_VideoDevice.GetInverseView();
    // Rows 0 and 1 of the inverse view give the camera's right and up axes in world space.
    const Vec3 right{inverseView.m[0][0], inverseView.m[0][1], inverseView.m[0][2]};
    const Vec3 up{inverseView.m[1][0], inverseView.m[1][1], inverseView.m[1][2]};
    int hit = -1;
    for (size_t i = 0; i < decals.size(); ++i) {
        const TTerraDecal& decal = decals[i];
        const Vec3 centre =
            Vec3TransformCoord(Vec3{decal.x, terrain->HeightAt(decal.x, decal.z), decal.z}, terrain->world);
        // The square of half size |(dx, dz)| / 4 around the centre, as the screen shows it there.
        const float half = std::sqrt(decal.dx * decal.dx + decal.dz * decal.dz) / 4.0f;
        Vec2 at, across, above;
        if (!ScreenPoint(centre, viewProjection, at) || !ScreenPoint(centre + right * half, viewProjection, across) ||
            !ScreenPoint(centre + up * half, viewProjection, above)) {
            // A decal with any of its three points behind the camera cannot be picked.
            continue;
        }
        const float halfX = std::fabs(across.x - at.x);
        const float halfY = std::fabs(above.y - at.y);
        if (std::fabs(pointerX - at.x) <= halfX && std::fabs(pointerY - at.y) <= halfY) {
            // Later decals overwrite earlier hits, so the last one in the list, the one drawn
            // last, wins.
            hit = int(i);
        }
    }
    return hit;
}

void TNode_GFX_TerraDecal::OnMouse(const float* pointer)
{
    // Acts only when a pointer is given and mouse button 0 is pressed.
    if (!pointer || !g_Input.MouseButton(0, CInput::kPressed)) {
        return;
    }
    const int hit = Pick(pointer[0], pointer[1]);
    if (hit >= 0) {
        // A miss keeps the current decal.
        current = hit;
    }
    FillPanel();
    ShowEditCursor();
}

// The node's own cursor when it has one, otherwise the scene's.
TEditCursor* TNode_GFX_TerraDecal::Cursor() const { return editCursor ? editCursor : g_Scene.EditCursor(); }

void TNode_GFX_TerraDecal::ShowEditCursor()
{
    TEditCursor* cursor = Cursor();
    const TNode_Terra* terrain = Terrain();
    if (!cursor) {
        return;
    }
    // The cursor is hidden when this node is not selected, no decal is current or there is no
    // terrain.
    if (!selected || !HasCurrent() || !terrain) {
        cursor->enabled = false;
        return;
    }
    const TTerraDecal& decal = decals[size_t(current)];
    cursor->enabled = true;
    cursor->position =
        Vec3TransformCoord(Vec3{decal.x, terrain->HeightAt(decal.x, decal.z) + kCursorLift, decal.z}, terrain->world);
    // All three scale axes show dx; FollowEditCursor reads back only scale.x.
    cursor->scale = {decal.dx, decal.dx, decal.dx};
    cursor->rotation = MatrixRotationY(-decal.angle * kDegreesToRadians);
}

void TNode_GFX_TerraDecal::FollowEditCursor()
{
    TEditCursor* cursor = Cursor();
    const TNode_Terra* terrain = Terrain();
    if (!cursor || !cursor->enabled || !selected || !HasCurrent() || !terrain) {
        return;
    }
    TTerraDecal& decal = decals[size_t(current)];
    Matrix inverse = Matrix::Identity();
    // If the terrain matrix cannot be inverted, the decal is left as it is.
    if (!MatrixInverse(terrain->world, inverse)) {
        return;
    }
    const Vec3 local = Vec3TransformCoord(cursor->position, inverse);
    // The centre is held within the grid, which spans ±size / 2 around the terrain's origin: sizeX
    // 100 allows x from -50 to 50.
    const float x = Clamp(local.x, -terrain->grid.sizeX / 2.0f, terrain->grid.sizeX / 2.0f);
    const float z = Clamp(local.z, -terrain->grid.sizeZ / 2.0f, terrain->grid.sizeZ / 2.0f);
    // The angle comes from the x axis of the cursor's rotation, using components m[0][0] and
    // m[0][2].
    const float angle = DecalAngleOfAxis(cursor->rotation.m[0][0], cursor->rotation.m[0][2], decal.angle);
    // The cursor shows dx; scaling it scales the whole rectangle, so dz keeps its ratio to dx.
    const float dx = cursor->scale.x;
    // A 2 × 4 decal scaled to dx 3 becomes 3 × 6; with dx 0 the ratio is lost and dz takes dx.
    const float dz = decal.dx != 0.0f ? decal.dz * (dx / decal.dx) : dx;
    // Nothing changed: no rebuild.
    if (x == decal.x && z == decal.z && angle == decal.angle && dx == decal.dx && dz == decal.dz) {
        return;
    }
    decal.x = x;
    decal.z = z;
    decal.angle = angle;
    decal.dx = dx;
    decal.dz = dz;
    RebuildDecal(current);
}

// ---- panel ---------------------------------------------------------------------------------

void TNode_GFX_TerraDecal::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_GFX_TerraDecal::SyncPanel() { FillPanel(); }

void TNode_GFX_TerraDecal::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.SetChecked("IDTDC_ED", capturesInput);
    widgets.ClearList("IDTDC_TexList");
    for (const TTerraDecal& decal : decals) {
        widgets.AddListItem("IDTDC_TexList", decal.texture.name);
    }
    // List rows match decal indices, since one row is added per decal in order.
    widgets.SetListSelection("IDTDC_TexList", HasCurrent() ? current : -1);
    const TTerraDecal* decal = HasCurrent() ? &decals[size_t(current)] : nullptr;
    // A decal whose texture index is negative shows "Not Loaded" and no picture.
    const bool loaded = decal && decal->texture.index >= 0;
    widgets.SetImage("IDTDC_Tex", loaded ? decal->texture.index : -1);
    widgets.SetText("IDTDC_Load", loaded ? decal->texture.name : "Not Loaded");
    // Alpha is shown in slider steps of 0.01, rounded: alpha 0.5 shows as 50.
    widgets.SetSliderPosition("IDTDC_Alpha", decal ? int(std::lround(decal->alpha / kAlphaPerSliderStep)) : 0);
}

void TNode_GFX_TerraDecal::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    if (widgets.ButtonPressed("IDTDC_ED")) {
        capturesInput = !capturesInput;
    } else if (widgets.SelectionChanged("IDTDC_TexList")) {
        const int index = widgets.GetListSelection("IDTDC_TexList");
        // A row outside the list clears the choice.
        current = index >= 0 && index < int(decals.size()) ? index : -1;
    } else if (widgets.ButtonPressed("IDTDC_Load")) {
        std::string fileName, folder;
        // Needs a current decal; cancelling the dialog ends the event without refilling the panel.
        if (!HasCurrent() || !widgets.ChooseFile(kDialogFolder, fileName, folder)) {
            return;
        }
        LoadTexture(decals[size_t(current)], fileName.c_str());
    } else if (widgets.ButtonPressed("IDTDC_Add")) {
        capturesInput = true;
        AddDecal();
    } else if (widgets.ButtonPressed("IDTDC_Del")) {
        // DeleteDecal and CopyDecal ignore a current that is out of range, -1 included.
        DeleteDecal(current);
    } else if (widgets.ButtonPressed("IDTDC_Copy")) {
        CopyDecal(current);
    } else if (widgets.SliderMoved("IDTDC_Alpha")) {
        if (!HasCurrent()) {
            return;
        }
        // Slider to alpha: position 50 gives 0.5; the decal is then cut again, and the event
        // returns before the refill.
        decals[size_t(current)].alpha = float(widgets.GetSliderPosition("IDTDC_Alpha")) * kAlphaPerSliderStep;
        RebuildDecal(current);
        return;
    } else {
        // Any other event changes nothing.
        return;
    }
    // Every handled event except the alpha slider ends here, refilling the panel and placing the
    // cursor on the current decal.
    FillPanel();
    ShowEditCursor();
}
