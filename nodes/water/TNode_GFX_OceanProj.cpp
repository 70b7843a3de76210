/*
 * Draws a picture over an ocean's waves. The picture node is attached to a TNode_Ocean owner,
 * whose vertex and index buffers, tile matrices and scale it reuses. Render draws the ocean grid
 * again with the "Ocean" effect, over the nine tiles round the world origin. It skips tiles that
 * cannot show the picture and clamps the picture to a transparent border. The edit cursor and the
 * editor panel both read and write x, z, size, angle and the layer settings. Scene files store the
 * same fields under matching keys.
 */
#include "nodes/water/TNode_GFX_OceanProj.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/water/TNode_Ocean.h"
#include "nodes/water/WaterTiles.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// The projection is laid on the tiles round the origin only: these patch offsets, each way.
constexpr float kTiles[3] = {-TNode_Ocean::kPatch, 0.0f, TNode_Ocean::kPatch};

}  // namespace

bool TNode_GFX_OceanProj::TileShowsPicture(const Matrix& tile, float scale) const
{
    // Elsewhere the tile would only draw the picture's transparent border.
    const float s = scale > 0.0f ? scale : 1.0f;
    // 0.7072 times size is about half the square's diagonal, so the picture counts in any
    // rotation. For size 5 that adds about 3.54 units to the wave reach.
    const float reach = TNode_Ocean::kWaveReach * s + std::fabs(size) * 0.7072f;
    const float x0 = tile.m[3][0], z0 = tile.m[3][2], side = TNode_Ocean::kPatch * s;
    // The picture centre must fall within the tile's square widened by the reach on every side.
    const bool under = x >= x0 - reach && x <= x0 + side + reach && z >= z0 - reach && z <= z0 + side + reach;
    return under && water::TileInView(tile, TNode_Ocean::kPatch, TNode_Ocean::kWaveReach);
}

TNode_GFX* TNode_GFX_OceanProj::Create() { return new TNode_GFX_OceanProj(); }

// Texture handles are not copied; LoadLayers rebuilds them from the copied file references.
void TNode_GFX_OceanProj::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    const auto& from = static_cast<const TNode_GFX_OceanProj&>(source);
    auto& to = static_cast<TNode_GFX_OceanProj&>(target);
    to.first_layer.file = from.first_layer.file;
    to.second_layer.file = from.second_layer.file;
    to.use_secondLayer = from.use_secondLayer;
    to.size = from.size;
    to.x = from.x;
    to.z = from.z;
    to.angle = from.angle;
    to.sec_layer_tile = from.sec_layer_tile;
    to.LoadLayers();
}

// Returns null when the owner is missing or is not an ocean, and Render and ShowEditCursor then do
// nothing.
TNode_Ocean* TNode_GFX_OceanProj::Ocean() const { return dynamic_cast<TNode_Ocean*>(owner); }

// Attaching resets every setting to its default and places the picture under the camera.
// LoadProperties may overwrite these afterwards.
void TNode_GFX_OceanProj::AttachTo(TNode* node)
{
    owner = node;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_OceanProj::Draw, kDrawKey);
    water::SetFile(first_layer.file, "cannon_plat.tga", "Data/Textures/Decals/");
    water::SetFile(second_layer.file, water::kWaterList, water::kWaterFolder);
    use_secondLayer = false;
    size = 5.0f;
    // Where the camera stands: the picture shows up under it.
    const Matrix camera = g_VideoDevice.GetInverseView();
    x = camera.m[3][0];
    z = camera.m[3][2];
    angle = 0.0f;
    sec_layer_tile = 1.0f;
    LoadLayers();
}

void TNode_GFX_OceanProj::Release() { g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_OceanProj::Draw); }

void TNode_GFX_OceanProj::LoadLayers()
{
    // Both layers are loaded even when the second layer is switched off.
    for (Layer* layer : {&first_layer, &second_layer}) {
        layer->texture = g_TextureManager.Load(layer->file.fileName, layer->file.folder, true);
    }
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_GFX_OceanProj::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("first_layer_name", first_layer.file.fileName);
    writer.WriteText("first_layer_path", first_layer.file.folder);
    writer.WriteText("second_layer_name", second_layer.file.fileName);
    writer.WriteText("second_layer_path", second_layer.file.folder);
    writer.WriteBool("use_secondLayer", use_secondLayer);
    writer.WriteFloat("x", x);
    writer.WriteFloat("z", z);
    writer.WriteFloat("size", size);
    writer.WriteFloat("angle", angle);
    writer.WriteFloat("sec_layer_tile", sec_layer_tile);
    // Written twice since the first files; readers take the first.
    writer.WriteBool("use_secondLayer", use_secondLayer);
}

void TNode_GFX_OceanProj::LoadProperties(const TSceneElement& properties)
{
    // Each key is read as optional. LoadLayers runs last so the textures follow the names just
    // read.
    properties.ReadText("first_layer_name", first_layer.file.fileName, TSceneElement::kOptional);
    properties.ReadText("first_layer_path", first_layer.file.folder, TSceneElement::kOptional);
    properties.ReadText("second_layer_name", second_layer.file.fileName, TSceneElement::kOptional);
    properties.ReadText("second_layer_path", second_layer.file.folder, TSceneElement::kOptional);
    properties.ReadBool("use_secondLayer", use_secondLayer, TSceneElement::kOptional);
    properties.ReadFloat("x", x, TSceneElement::kOptional);
    properties.ReadFloat("z", z, TSceneElement::kOptional);
    properties.ReadFloat("size", size, TSceneElement::kOptional);
    properties.ReadFloat("angle", angle, TSceneElement::kOptional);
    properties.ReadFloat("sec_layer_tile", sec_layer_tile, TSceneElement::kOptional);
    LoadLayers();
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_GFX_OceanProj::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_OceanProj::Render()
{
    const TNode_Ocean* ocean = Ocean();
    // The effect needs the ocean's shader path; without it nothing is drawn.
    if (!ocean || !ocean->UsesShaders()) {
        return;
    }
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    if (effect.index < 0) {
        return;
    }
    const Matrix viewProjection = g_VideoDevice.GetView() * g_VideoDevice.GetProjection();
    // These starting matrices are replaced for each tile inside the pass.
    g_EffectManager.SetMatrix(effect, "view_proj_matrix", viewProjection);
    g_EffectManager.SetMatrix(effect, "loc_matrix", Matrix::Identity());
    g_EffectManager.SetFloat(effect, "proj_x", x);
    g_EffectManager.SetFloat(effect, "proj_z", z);
    g_EffectManager.SetFloat(effect, "proj_size", size);
    g_EffectManager.SetFloat(effect, "proj_angle", angle);
    g_TextureManager.Bind(0, first_layer.texture.index);
    // The second texture and its tiling are set only for the two-layer technique that Technique()
    // then picks.
    if (use_secondLayer) {
        g_TextureManager.Bind(1, second_layer.texture.index);
        g_EffectManager.SetFloat(effect, "proj_tile", sec_layer_tile);
    }
    g_BufferManager.BindVertices(0, ocean->VertexBuffer());
    g_BufferManager.BindIndices(ocean->IndexBuffer());
    // The tiles of the ocean's own block round a camera at the origin.
    const float origin = TNode_Ocean::TileOrigin(0.0f, ocean->scale);
    g_EffectManager.Begin(effect, Technique());
    while (g_EffectManager.NextPass(effect)) {
        // Beyond the picture's edge nothing shows.
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER);
        // The border colour is black with alpha 0, so it is fully transparent.
        g_VideoDevice.SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00000000);
        for (float tx : kTiles) {
            for (float tz : kTiles) {
                const Matrix tile = ocean->TileMatrix(tx, tz, origin, origin);
                if (!TileShowsPicture(tile, ocean->scale)) {
                    continue;
                }
                g_EffectManager.SetMatrix(effect, "loc_matrix", tile);
                g_EffectManager.SetMatrix(effect, "view_proj_matrix", tile * viewProjection);
                g_EffectManager.CommitChanges(effect);
                g_VideoDevice.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, TNode_Ocean::kVertices, 0,
                                                   TNode_Ocean::kTriangles);
            }
        }
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    // Wrap addressing is restored for the ocean and for later draws, and stages 0 and 1 are
    // unbound.
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    g_VideoDevice.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    g_TextureManager.Bind(0, -1);
    g_TextureManager.Bind(1, -1);
}

// ---- editing -------------------------------------------------------------------------------

void TNode_GFX_OceanProj::ShowEditCursor()
{
    // The node's own cursor is used first, otherwise the scene's cursor.
    TEditCursor* cursor = editCursor ? editCursor : g_Scene.EditCursor();
    const TNode_Ocean* ocean = Ocean();
    if (!cursor || !ocean) {
        return;
    }
    cursor->enabled = true;
    // The cursor is lifted above the ocean's OffsetY so it stays visible over the water.
    cursor->position = {x, ocean->OffsetY + kCursorLift, z};
    cursor->scale = {size, size, size};
    // The rotation is by -angle, and FollowEditCursor reads the angle back from the cursor's x
    // axis.
    cursor->rotation = MatrixRotationY(-angle);
}

void TNode_GFX_OceanProj::FollowEditCursor()
{
    TEditCursor* cursor = editCursor ? editCursor : g_Scene.EditCursor();
    if (!cursor || !cursor->enabled) {
        return;
    }
    x = cursor->position.x;
    z = cursor->position.z;
    // Where the cursor's x axis points in the ground plane.
    angle = AxisAngle(cursor->rotation.m[0][0], cursor->rotation.m[0][2], angle);
    // Scale is uniform, so only x is read.
    size = cursor->scale.x;
}

// ---- panel ---------------------------------------------------------------------------------

void TNode_GFX_OceanProj::ShowPanel(bool show)
{
    // The panel is filled only when ShowEditorPanel reports true.
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_GFX_OceanProj::SyncPanel() { FillPanel(); }

void TNode_GFX_OceanProj::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.SetText("IDD_OcPrjTex", first_layer.file.fileName);
    widgets.SetText("IDD_OcPrjTex2", second_layer.file.fileName);
    widgets.SetChecked("IDD_OcPrjU2", use_secondLayer);
    char tile[64];
    // Shows two decimals, so 1.5 appears as "1.50".
    std::snprintf(tile, sizeof tile, "%4.2f", double(sec_layer_tile));
    widgets.SetText("IDD_OcPrjTile", tile);
}

void TNode_GFX_OceanProj::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // If both texture buttons report a press, the first layer wins.
    Layer* chosen = widgets.ButtonPressed("IDD_OcPrjTex")    ? &first_layer
                    : widgets.ButtonPressed("IDD_OcPrjTex2") ? &second_layer
                                                             : nullptr;
    if (chosen) {
        std::string fileName, folder;
        // A cancelled dialog returns without changing anything or refreshing the panel.
        if (!widgets.ChooseFile(kDialogFolder, fileName, folder)) {
            return;
        }
        water::SetFile(chosen->file, fileName.c_str(), folder.c_str());
        chosen->texture = g_TextureManager.Load(chosen->file.fileName, chosen->file.folder, true);
    } else if (widgets.ButtonPressed("IDD_OcPrjU2")) {
        use_secondLayer = !use_secondLayer;
    } else if (widgets.TextChanged("IDD_OcPrjTile")) {
        // The value is reset to 1 before parsing, so it stays 1 unless ParseFloat writes a value.
        sec_layer_tile = 1.0f;
        scene::ParseFloat(widgets.GetText("IDD_OcPrjTile").c_str(), sec_layer_tile);
    } else {
        // Events from other widgets leave the panel as it is.
        return;
    }
    // Refreshes the panel so it shows the change, such as a toggled check box.
    FillPanel();
}
