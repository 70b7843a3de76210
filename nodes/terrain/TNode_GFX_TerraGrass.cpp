/*
 * Keeps grass layers for the terrain that owns this modifier, each with a picture, blade size
 * ranges and one clump count per terrain vertex, and turns each layer into a triangle list.
 * RebuildLayer builds a layer's vertices into the shared scratch_ vector and writes them into the
 * layer's vertex buffer, taking a handle from spareBuffers_ when the layer has none; FreeBuffer
 * puts handles back there. Update advances the sway time and refits every layer to the terrain's
 * vertex counts each frame, and Paint and SaveProperties refit first as well. Render draws all
 * layers with the terrain's shading, OnMouse picks a vertex and paints the current layer while the
 * button is held, and the panel methods mirror and edit the layers.
 */
#include "nodes/terrain/TNode_GFX_TerraGrass.h"

#include <algorithm>
#include <string>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "math/Matrix.h"
#include "media/effect/CEffectManager.h"
#include "nodes/logic/EditorMeshes.h"
#include "nodes/terrain/GrowingVertices.h"
#include "nodes/terrain/TNode_Terra.h"
#include "nodes/terrain/TerraPicking.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// The four size boxes, in the order FillPanel fills them: MinHgt, MaxHgt, MinWd, MaxWd.
// OnPanelEvent treats a change in any one of them as a request to read all four.
const char* const kSizeBoxes[4] = {"IDTG_MinHgt", "IDTG_MaxHgt", "IDTG_MinWd", "IDTG_MaxWd"};

}  // namespace

TNode_GFX* TNode_GFX_TerraGrass::Create() { return new TNode_GFX_TerraGrass(); }

void TNode_GFX_TerraGrass::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    // Both casts are unchecked, so source and target must really be grass modifiers.
    const auto& from = static_cast<const TNode_GFX_TerraGrass&>(source);
    auto& to = static_cast<TNode_GFX_TerraGrass&>(target);
    // Each layer is taken by value, so clearing the buffer fields below leaves the source's layers
    // and their buffers as they were.
    for (TTerraGrassLayer layer : from.layers) {
        // The copy builds its own meshes.
        layer.buffer = -1;
        layer.capacity = 0;
        layer.triangles = 0;
        to.layers.push_back(layer);
    }
    to.current = from.current;
    to.brushValue = from.brushValue;
    // RebuildAll goes through the target's own terrain; while the target has no terrain owner,
    // nothing is built.
    to.RebuildAll();
}

// This is null when the owner is missing or is not a terrain, and most methods here return early
// on null.
TNode_Terra* TNode_GFX_TerraGrass::Terrain() const { return dynamic_cast<TNode_Terra*>(owner); }

void TNode_GFX_TerraGrass::AttachTo(TNode* node)
{
    owner = node;
    current = -1;
    // With no picked vertex, DrawMarker draws nothing until the pointer next hits the terrain.
    pickedColumn = pickedRow = -1;
    brushValue = kDefaultBrush;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_TerraGrass::Draw, kDrawKey);
}

void TNode_GFX_TerraGrass::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_TerraGrass::Draw);
    // The handles go to spareBuffers_, which Release keeps, so layers loaded after a later
    // AttachTo reuse them.
    for (TTerraGrassLayer& layer : layers) {
        FreeBuffer(layer);
    }
    layers.clear();
    current = -1;
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_GFX_TerraGrass::SaveProperties(TSceneWriter& writer)
{
    // One count per vertex of the terrain as it is now.
    FitLayersToGrid();
    // Each layer becomes one "Grass" element whose counts follow in row-major order, one per
    // vertex. The tag is spelled "Intencity" both here and in LoadProperties, so both must change
    // together or saved paintings stop loading.
    for (const TTerraGrassLayer& layer : layers) {
        writer.BeginElement("Grass");
        writer.WriteText("TexName", layer.texture.name);
        writer.WriteFloat("MinHgt", layer.MinHgt);
        writer.WriteFloat("MaxHgt", layer.MaxHgt);
        writer.WriteFloat("MinWd", layer.MinWd);
        writer.WriteFloat("MaxWd", layer.MaxWd);
        for (int32_t n : layer.intensity) {
            writer.WriteInt("Intencity", n);
        }
        writer.EndElement("Grass");
    }
}

void TNode_GFX_TerraGrass::LoadProperties(const TSceneElement& properties)
{
    // Without a terrain both counts are 0, so the layer gets an empty painting and every count in
    // the file is skipped.
    const TNode_Terra* terrain = Terrain();
    const int numX = terrain ? terrain->grid.NumX : 0;
    const int numZ = terrain ? terrain->grid.NumZ : 0;
    // Each element is appended after any layers already present; the list is not cleared first.
    for (TSceneElement element = properties.Child("Grass"); element; element = element.Next("Grass")) {
        TTerraGrassLayer layer;
        std::string name;
        // Without TexName the layer keeps its default texture and the panel shows it as not
        // loaded.
        if (element.ReadText("TexName", name, TSceneElement::kOptional)) {
            LoadTexture(layer, name.c_str());
        }
        element.ReadFloat("MinHgt", layer.MinHgt, TSceneElement::kOptional);
        element.ReadFloat("MaxHgt", layer.MaxHgt, TSceneElement::kOptional);
        element.ReadFloat("MinWd", layer.MinWd, TSceneElement::kOptional);
        element.ReadFloat("MaxWd", layer.MaxWd, TSceneElement::kOptional);
        // One count per terrain vertex in row-major order: missing ones are 0, extra ones are
        // ignored.
        layer.numX = numX;
        layer.numZ = numZ;
        layer.intensity.assign(size_t(numX) * size_t(numZ), 0);
        TSceneElement count = element.Child("Intencity");
        for (int32_t& n : layer.intensity) {
            if (!count) {
                break;
            }
            // A count with no text, or text that is not a number, leaves 0 in its slot but still
            // uses up that slot, so the counts after it keep their vertices.
            if (const char* text = count.Value()) {
                int32_t value = 0;
                if (scene::ParseInt(text, value)) {
                    // The count is clamped to 0 … kMaxGrassIntensity.
                    n = ClampGrassIntensity(value);
                }
            }
            count = count.Next("Intencity");
        }
        layers.push_back(std::move(layer));
    }
    // Meshes are built once, after every layer is read.
    RebuildAll();
}

void TNode_GFX_TerraGrass::LoadTexture(TTerraGrassLayer& layer, const char* name) const
{
    layer.texture = g_TextureManager.Load(name, kTextureFolder, true);
}

// ---- meshes --------------------------------------------------------------------------------

bool TNode_GFX_TerraGrass::FitLayersToGrid()
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain) {
        return false;
    }
    const TTerrainGrid& grid = terrain->grid;
    bool changed = false;
    // Only the vertex counts are compared, so the call made every frame from Update costs little
    // while the grid keeps its shape.
    for (size_t i = 0; i < layers.size(); ++i) {
        TTerraGrassLayer& layer = layers[i];
        if (layer.numX == grid.NumX && layer.numZ == grid.NumZ) {
            continue;
        }
        // A layer is remapped and rebuilt only when the terrain's vertex counts differ from the
        // ones its painting was made for.
        layer.intensity = RemapGrassIntensity(layer.intensity, layer.numX, layer.numZ, grid.NumX, grid.NumZ);
        layer.numX = grid.NumX;
        layer.numZ = grid.NumZ;
        RebuildLayer(int(i));
        changed = true;
    }
    // The picked vertex may now lie off the grid. For example, after a shrink from 65 to 33
    // columns, a pickedColumn of 40 is reset to -1, so neither the marker nor painting reads
    // outside it.
    if (changed && (pickedColumn >= grid.NumX || pickedRow >= grid.NumZ)) {
        pickedColumn = pickedRow = -1;
    }
    return changed;
}

void TNode_GFX_TerraGrass::RebuildAll()
{
    for (size_t i = 0; i < layers.size(); ++i) {
        RebuildLayer(int(i));
    }
}

void TNode_GFX_TerraGrass::RebuildLayer(int index)
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain || index < 0 || index >= int(layers.size())) {
        return;
    }
    TTerraGrassLayer& layer = layers[size_t(index)];
    // BuildGrassVertices fills the member scratch_, so its storage is reused from one rebuild to
    // the next.
    BuildGrassVertices(terrain->grid, layer, scratch_);
    // The count is zeroed first, so a layer with nothing painted draws nothing while keeping its
    // buffer for later.
    layer.triangles = 0;
    const int count = int(scratch_.size());
    if (count == 0) {
        return;
    }
    // A layer without a buffer takes a spare handle, with capacity 0 as for a fresh one, since the
    // handle's former contents belonged to another layer.
    if (layer.buffer < 0 && !spareBuffers_.empty()) {
        layer.buffer = spareBuffers_.back();
        layer.capacity = 0;
        spareBuffers_.pop_back();
    }
    // The result is divided by three to give triangles for the list: 600 vertices make 200
    // triangles.
    layer.triangles = WriteGrowingVertices(layer.buffer, layer.capacity, {&scratch_}) / 3;
}

void TNode_GFX_TerraGrass::FreeBuffer(TTerraGrassLayer& layer)
{
    if (layer.buffer >= 0) {
        // Buffer records stay for the life of the program: keep the handle for the next layer.
        spareBuffers_.push_back(layer.buffer);
    }
    // These reset values are what RebuildLayer and Render read as "no buffer, nothing to draw".
    layer.buffer = -1;
    layer.capacity = 0;
    layer.triangles = 0;
}

void TNode_GFX_TerraGrass::Update(float seconds)
{
    // AdvanceGrassTime gives the new sway time, which Render passes to the effect as fTime.
    fTime = AdvanceGrassTime(fTime, seconds);
    // This runs every frame, so a terrain rebuilt with other vertex counts is followed within a
    // frame.
    FitLayersToGrid();
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_GFX_TerraGrass::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_TerraGrass::Render()
{
    const TNode_Terra* terrain = Terrain();
    if (!terrain) {
        return;
    }
    // The effect is looked up by name on each draw. Without it no layer is drawn, but the marker
    // still is.
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    // The device's world matrix is saved, replaced by the terrain's for the grass and restored
    // after, so later drawing sees the value it had before.
    const Matrix saved = g_VideoDevice.GetWorld();
    if (effect.index >= 0 && !layers.empty()) {
        g_VideoDevice.SetWorld(terrain->world);
        // The terrain's lights and fog, so the grass sits in the same light as the ground.
        terrain->SetShadingParameters(effect);
        g_EffectManager.SetFloat(effect, "fTime", fTime);
        g_EffectManager.Begin(effect, kTechnique);
        // Passes are the outer loop and layers the inner one, so each layer binds its own texture
        // and buffer in every pass.
        while (g_EffectManager.NextPass(effect)) {
            for (const TTerraGrassLayer& layer : layers) {
                // Layers that are empty or were never built are skipped.
                if (layer.triangles <= 0) {
                    continue;
                }
                g_TextureManager.Bind(0, layer.texture.index);
                g_BufferManager.BindVertices(0, layer.buffer);
                g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(layer.triangles));
            }
            g_EffectManager.EndPass(effect);
        }
        g_EffectManager.End(effect);
        g_VideoDevice.SetWorld(saved);
    }
    // The picked-vertex marker appears only while this modifier is selected and the scene is not
    // playing.
    if (selected && !g_Scene.IsPlaying()) {
        DrawMarker();
    }
}

void TNode_GFX_TerraGrass::DrawMarker() const
{
    const TNode_Terra* terrain = Terrain();
    // Called only from Render after its null check, so the terrain is present here.
    const TTerrainGrid& grid = terrain->grid;
    // -1 in either coordinate means nothing is picked.
    if (pickedColumn < 0 || pickedRow < 0 || pickedColumn >= grid.NumX || pickedRow >= grid.NumZ) {
        return;
    }
    const TTerraVertex& vertex = grid.At(pickedColumn, pickedRow);
    // Grid vertices are in the terrain's local space, so the terrain's world matrix places the
    // marker.
    const Vec3 at = Vec3TransformCoord(Vec3{vertex.x, vertex.y, vertex.z}, terrain->world);
    DrawEditorMesh(EditorMesh::kSphere,
                   MatrixScaling(kMarkerSize, kMarkerSize, kMarkerSize) * MatrixTranslation(at.x, at.y, at.z));
}

// ---- editing -------------------------------------------------------------------------------

int TNode_GFX_TerraGrass::AddLayer(const char* textureName)
{
    TTerraGrassLayer layer;
    LoadTexture(layer, textureName);
    // Without a terrain the layer's painting starts empty, with default counts.
    if (const TNode_Terra* terrain = Terrain()) {
        layer.numX = terrain->grid.NumX;
        layer.numZ = terrain->grid.NumZ;
        layer.intensity.assign(size_t(layer.numX) * size_t(layer.numZ), 0);
    }
    layers.push_back(std::move(layer));
    // Nothing is painted yet, so no mesh is built here.
    current = int(layers.size()) - 1;
    return current;
}

void TNode_GFX_TerraGrass::DeleteLayer(int index)
{
    if (index < 0 || index >= int(layers.size())) {
        return;
    }
    // The buffer handle goes to the spare list before the layer is erased, so it is not lost.
    FreeBuffer(layers[size_t(index)]);
    layers.erase(layers.begin() + index);
    // The selection is cleared whichever layer was deleted.
    current = -1;
}

void TNode_GFX_TerraGrass::Paint(int layerIndex, int column, int row, int value)
{
    // The refit comes first, so the index below matches the terrain's current grid.
    FitLayersToGrid();
    if (layerIndex < 0 || layerIndex >= int(layers.size())) {
        return;
    }
    TTerraGrassLayer& layer = layers[size_t(layerIndex)];
    if (column < 0 || row < 0 || column >= layer.numX || row >= layer.numZ) {
        return;
    }
    // Row-major: column 4, row 2 on a grid 33 vertices wide is slot 2 × 33 + 4 = 70.
    int32_t& n = layer.intensity[size_t(row) * size_t(layer.numX) + size_t(column)];
    const int32_t painted = ClampGrassIntensity(value);
    // The layer is rebuilt only when the count actually changes, so holding the button over one
    // vertex does not rebuild it every frame.
    if (n != painted) {
        n = painted;
        RebuildLayer(layerIndex);
    }
}

void TNode_GFX_TerraGrass::OnMouse(const float* pointer)
{
    const TNode_Terra* terrain = Terrain();
    if (!pointer || !terrain) {
        return;
    }
    // The pointer's ray is tested against the terrain cells out to kPickDistance.
    const TTerraPick pick = PickTerraCell(*terrain, pointer[0], pointer[1], kPickDistance);
    // A miss clears the pick, which also hides the marker.
    pickedColumn = pick.hit ? pick.column : -1;
    pickedRow = pick.hit ? pick.row : -1;
    // Painting needs a hit, a current layer, a scene that is not playing and the left button held.
    // It repeats on every mouse call, so dragging paints a trail.
    if (pick.hit && HasCurrent() && !g_Scene.IsPlaying() && g_Input.MouseButton(0, CInput::kHeld)) {
        Paint(current, pick.column, pick.row, brushValue);
    }
}

// ---- panel ---------------------------------------------------------------------------------

void TNode_GFX_TerraGrass::ShowPanel(bool show)
{
    // The panel is filled only when ShowEditorPanel returns true.
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_GFX_TerraGrass::SyncPanel() { FillPanel(); }

void TNode_GFX_TerraGrass::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.SetChecked("IDTG_ED", capturesInput);
    widgets.ClearList("IDTG_TexList");
    for (const TTerraGrassLayer& layer : layers) {
        widgets.AddListItem("IDTG_TexList", layer.texture.name);
    }
    // With no current layer, the list shows no selection.
    widgets.SetListSelection("IDTG_TexList", HasCurrent() ? current : -1);
    const TTerraGrassLayer* layer = HasCurrent() ? &layers[size_t(current)] : nullptr;
    // "Not Loaded" appears both with no current layer and when the texture did not load (negative
    // index).
    widgets.SetText("IDTG_Load", layer && layer->texture.index >= 0 ? layer->texture.name : "Not Loaded");
    widgets.SetSliderPosition("IDTG_Brush", brushValue);
    // These zeros are only placeholders; without a layer the boxes are set to empty text below.
    const float sizes[4] = {layer ? layer->MinHgt : 0.0f, layer ? layer->MaxHgt : 0.0f, layer ? layer->MinWd : 0.0f,
                            layer ? layer->MaxWd : 0.0f};
    for (int i = 0; i < 4; ++i) {
        // Without a current layer the boxes are empty: there is nothing to size.
        widgets.SetText(kSizeBoxes[i], layer ? scene::FormatFloat(sizes[i], 3).c_str() : "");
    }
}

void TNode_GFX_TerraGrass::ReadSizes()
{
    // Reached only from OnPanelEvent, after its widget check and its HasCurrent check.
    IEditorWidgets& widgets = *g_EditorWidgets;
    TTerraGrassLayer& layer = layers[size_t(current)];
    layer.MinHgt = scene::PanelFloat(widgets.GetText("IDTG_MinHgt"));
    layer.MaxHgt = scene::PanelFloat(widgets.GetText("IDTG_MaxHgt"));
    layer.MinWd = scene::PanelFloat(widgets.GetText("IDTG_MinWd"));
    layer.MaxWd = scene::PanelFloat(widgets.GetText("IDTG_MaxWd"));
    // Blade sizes shape the clumps, so the layer's mesh is rebuilt.
    RebuildLayer(current);
}

void TNode_GFX_TerraGrass::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // All four boxes are queried before the branch chain. Only the first branch that matches
    // handles this event.
    const bool sizeConfirmed = std::any_of(std::begin(kSizeBoxes), std::end(kSizeBoxes),
                                           [&](const char* box) { return widgets.TextChanged(box); });
    if (widgets.ButtonPressed("IDTG_ED")) {
        capturesInput = !capturesInput;
    } else if (widgets.SelectionChanged("IDTG_TexList")) {
        const int index = widgets.GetListSelection("IDTG_TexList");
        // A selection outside the layer list leaves no current layer.
        current = index >= 0 && index < int(layers.size()) ? index : -1;
    } else if (widgets.ButtonPressed("IDTG_Load")) {
        std::string fileName, folder;
        // Loading needs a current layer; a cancelled dialog returns without refreshing the panel.
        if (!HasCurrent() || !widgets.ChooseFile(kDialogFolder, fileName, folder)) {
            return;
        }
        LoadTexture(layers[size_t(current)], fileName.c_str());
    } else if (widgets.ButtonPressed("IDTG_Add")) {
        std::string fileName, folder;
        if (!widgets.ChooseFile(kDialogFolder, fileName, folder)) {
            return;
        }
        // AddLayer makes the new layer current, which the FillPanel below shows.
        AddLayer(fileName.c_str());
    } else if (widgets.ButtonPressed("IDTG_Del")) {
        // DeleteLayer ignores -1, so pressing Delete with nothing selected does nothing.
        DeleteLayer(current);
    } else if (widgets.SliderMoved("IDTG_Brush")) {
        brushValue = ClampGrassIntensity(widgets.GetSliderPosition("IDTG_Brush"));
        // A slider move only stores the clamped brush and skips FillPanel.
        return;
    } else if (sizeConfirmed) {
        if (!HasCurrent()) {
            return;
        }
        ReadSizes();
    } else {
        // Nothing this panel handles changed, so nothing is refreshed.
        return;
    }
    // Every handled change refills the whole panel from the modifier's state.
    FillPanel();
}
