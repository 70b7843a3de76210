/*
 * Terrain node: a grid of vertices, each with a height and a material index, split into chunks of
 * up to kChunkCells cells a side, each chunk with its own vertex buffers. RebuildMesh rebuilds
 * every chunk from the grid after any change, and Render draws the visible chunks as solid and
 * then blended material lists, followed by lighting and fog passes over each chunk's base buffer.
 * Material 0 is the black material set up in Init and never saved; user materials start at 1.
 * OnMouse places the brush footprint and Update applies it while the button is held.
 * transformDirty counts down the frames on which Update recomputes the world matrix and bounds.
 */
#include "nodes/terrain/TNode_Terra.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/CInput.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "nodes/environment/TLightCollection.h"
#include "nodes/logic/EditorMeshes.h"
#include "nodes/terrain/TerraPicking.h"
#include "nodes/terrain/TerraSceneFile.h"
#include "platform/Paths.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Used by SetShadingParameters when the scene's lights include no ambient light.
constexpr float kDefaultAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// Half the local box's height while the ground is flat.
constexpr float kFlatHalfHeight = 5.0f;
// A vertex on the far edges is picked when the pointer is this close to it (world units).
constexpr float kEdgePickReach = 4.0f;
constexpr float kMarkerSize = 0.5f;
constexpr D3DCOLOR kMarkerColour = 0xFFFFD040;
// The brush list offers these four entries, and their count limits the brush index OnPanelEvent
// accepts.
const char* const kBrushLabels[] = {"1x1", "3x3", "5x5", "7x7"};

std::string Format(const char* format, double value)
{
    // snprintf cuts the text at 63 characters and always ends it with a terminator.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatInt(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

}  // namespace

TNode* TNode_Terra::Create() { return new TNode_Terra(); }

void TNode_Terra::CopyFields(const TNode& source, TNode& target)
{
    // Both casts are unchecked, so source and target must be terrain nodes. Brushes, edit mode and
    // footprint are not copied.
    const auto& from = static_cast<const TNode_Terra&>(source);
    auto& to = static_cast<TNode_Terra&>(target);
    to.grid = from.grid;
    to.materials = from.materials;
    to.currentMaterial = from.currentMaterial;
    to.currentBrush = from.currentBrush;
    to.isFogged = from.isFogged;
    to.fgR1 = from.fgR1;
    to.fgG1 = from.fgG1;
    to.fgB1 = from.fgB1;
    to.fgDistance = from.fgDistance;
    // The copy keeps its own buffers, filled from the copied grid.
    to.RebuildMesh();
}

// ---- life ----------------------------------------------------------------------------------

void TNode_Terra::Init()
{
    renderOrder = kDrawKey;
    // The node is registered with a node draw callback and no modifier callback, under kDrawKey.
    g_Scene.RegisterDraw(this, &TNode_Terra::Draw, nullptr, kDrawKey);
    isFogged = true;
    fgR1 = fgG1 = fgB1 = 0.5f;
    fgDistance = kDefaultFogDistance;
    editMode = kEditNone;
    currentMaterial = -1;
    currentBrush = 0;

    // Brushes are the editor's: read from the disk, and a saver without the file has none.
    std::string bytes;
    // Without the brush file, brushes stays as it was, empty after Release. A file that parses
    // with an error is logged, but whatever brushes were read are still kept.
    if (platform::ReadWholeFile(kBrushFile, bytes) == platform::ReadResult::Ok) {
        TTerraBrushesResult read = ParseTerraBrushes(bytes);
        if (!read.error.empty()) {
            g_Log.Write("Terrain: %s: %s", kBrushFile, read.error.c_str());
        }
        brushes = std::move(read.brushes);
    }

    // Index 0 is the black material, so user materials start at 1 throughout.
    materials.assign(1, Material{});
    scene::CopyText(materials[0].name, kBlackMaterial);
    LoadMaterialTexture(materials[0]);
    // The default grid replaces any earlier one before the first mesh is built.
    grid = TTerrainGrid();
    RebuildMesh();
}

void TNode_Terra::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Terra::Draw, nullptr);
    footprint.clear();
    brushes.clear();
}

void TNode_Terra::LoadMaterialTexture(Material& material) const
{
    material.texture = g_TextureManager.Load(material.name, kTextureFolder, true);
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_Terra::SaveProperties(TSceneWriter& writer)
{
    // Material 0 is left out. LoadProperties keeps it and adds the saved ones after it, so each
    // material's index is the same after a save and load.
    std::vector<const char*> userMaterials;
    for (size_t i = 1; i < materials.size(); ++i) {
        userMaterials.push_back(materials[i].name);
    }
    WriteTerraProperties(writer, userMaterials, grid, TTerraFog{fgR1, fgG1, fgB1, fgDistance, isFogged});
}

void TNode_Terra::LoadProperties(const TSceneElement& properties)
{
    // The black material stays and every user material is dropped, so the file's materials take
    // indices 1, 2, and so on again.
    materials.resize(1);
    for (TSceneElement element = properties.Child("Material"); element; element = element.Next("Material")) {
        std::string texName;
        element.ReadText("TexName", texName);
        // AddMaterial refuses materials past kMaxMaterials and logs it; cells that name a refused
        // material fall outside the range checked below.
        AddMaterial(texName.c_str());
    }

    // The current grid's values are the fallback: the checks below put them back for sizes that
    // are not positive.
    float sizeX = grid.sizeX, sizeZ = grid.sizeZ;
    int32_t numX = grid.NumX, numZ = grid.NumZ;
    properties.ReadFloat("sizeX", sizeX);
    properties.ReadFloat("sizeZ", sizeZ);
    properties.ReadInt("NumX", numX);
    properties.ReadInt("NumZ", numZ);
    // The negated test also catches NaN, which compares false with everything.
    if (!(sizeX > 0.0f) || !(sizeZ > 0.0f)) {
        g_Log.Write("Terrain %s: size %g x %g is not positive; keeping %g x %g", name, double(sizeX), double(sizeZ),
                    double(grid.sizeX), double(grid.sizeZ));
        sizeX = grid.sizeX;
        sizeZ = grid.sizeZ;
    }
    const int clampedX = std::clamp(int(numX), TTerrainGrid::kMinSide, TTerrainGrid::kMaxSide);
    const int clampedZ = std::clamp(int(numZ), TTerrainGrid::kMinSide, TTerrainGrid::kMaxSide);
    if (clampedX != numX || clampedZ != numZ) {
        g_Log.Write("Terrain %s: a grid of %i x %i vertices is outside %i..%i a side; using %i x %i", name, int(numX),
                    int(numZ), TTerrainGrid::kMinSide, TTerrainGrid::kMaxSide, clampedX, clampedZ);
    }
    // Every vertex starts flat and of material 1; the file's cells follow in row-major order.
    grid.vertices.clear();
    // The rebuild uses the clamped counts, so the number of cells read below follows the grid, not
    // the file.
    grid.Rebuild(sizeX, sizeZ, clampedX, clampedZ);
    // At least 1, so a terrain with no user materials still accepts index 1. With black plus two
    // user materials, the accepted range is 0..2.
    const int highestMaterial = std::max(MaterialCount() - 1, 1);
    int outside = 0;
    TSceneElement cell = properties.Child("LandCell");
    for (TTerraVertex& v : grid.vertices) {
        if (!cell) {
            break;
        }
        // A cell without TextIndex keeps the vertex's fresh value; one without Height keeps the
        // flat height.
        int32_t material = v.TextIndex;
        cell.ReadInt("TextIndex", material);
        cell.ReadFloat("Height", v.y);
        // Material 0, the black one, is accepted. Anything outside the range is counted and
        // replaced by material 1.
        if (material < 0 || material > highestMaterial) {
            ++outside;
            material = 1;
        }
        v.TextIndex = material;
        cell = cell.Next("LandCell");
    }
    if (outside > 0) {
        g_Log.Write("Terrain %s: %i cells name a material outside 0..%i; they take material 1", name, outside,
                    highestMaterial);
    }

    properties.ReadFloat("fgR1", fgR1, TSceneElement::kOptional);
    properties.ReadFloat("fgG1", fgG1, TSceneElement::kOptional);
    properties.ReadFloat("fgB1", fgB1, TSceneElement::kOptional);
    properties.ReadFloat("fgDistance", fgDistance, TSceneElement::kOptional);
    properties.ReadBool("isFogged", isFogged, TSceneElement::kOptional);
    // A fog distance that is zero, negative or NaN falls back to the default.
    if (!(fgDistance > 0.0f)) {
        g_Log.Write("Terrain %s: fog distance %g is not positive; using %g", name, double(fgDistance),
                    double(kDefaultFogDistance));
        fgDistance = kDefaultFogDistance;
    }
    // After a load, the first user material is selected, if there is one.
    currentMaterial = MaterialCount() > 1 ? 1 : -1;
    RebuildMesh();
}

// ---- grid and materials --------------------------------------------------------------------

void TNode_Terra::LayOutChunks()
{
    // Rounding-up division: 100 cells with kChunkCells of 32 gives (100 + 31) / 32 = 4 chunks
    // across, and the last one is 100 − 96 = 4 cells wide.
    const int across = (grid.CellsX() + kChunkCells - 1) / kChunkCells;
    const int down = (grid.CellsZ() + kChunkCells - 1) / kChunkCells;
    activeChunks_ = across * down;
    // Chunks are kept when the grid shrinks, with nothing to draw: their buffers serve again.
    if (int(chunks_.size()) < activeChunks_) {
        chunks_.resize(size_t(activeChunks_));
    }
    for (int i = 0; i < int(chunks_.size()); ++i) {
        TTerraChunk& chunk = chunks_[size_t(i)];
        if (i >= activeChunks_) {
            // Chunks past the active count get empty cells, which ChunkInView and RebuildMesh
            // treat as holding nothing.
            chunk.cells = TTerraCells{};
            continue;
        }
        const int column = (i % across) * kChunkCells, row = (i / across) * kChunkCells;
        chunk.cells = {column, row, std::min(kChunkCells, grid.CellsX() - column),
                       std::min(kChunkCells, grid.CellsZ() - row)};
    }
}

void TNode_Terra::RebuildMesh()
{
    LayOutChunks();
    // Normals are worked out once over the whole grid and handed to every chunk.
    const std::vector<Vec3> normals = grid.VertexNormals();
    // The loop runs over every chunk, inactive ones too, which are built from their empty cells.
    for (TTerraChunk& chunk : chunks_) {
        BuildTerraSplat(grid, normals, MaterialCount(), chunk.cells, lists_);
        chunk.Upload(lists_);
        // Only chunks with cells get a bounding box.
        if (chunk.cells.width > 0) {
            chunk.FitBox(grid);
        }
    }
    // Only the editor rebuilds again and again; elsewhere the lists are done with.
    if (!g_EditorWidgets) {
        lists_ = TTerraSplat{};
    }
    // The node's bounds follow the new heights.
    UpdateBounds();
}

void TNode_Terra::RebuildGrid(float newSizeX, float newSizeZ, int newNumX, int newNumZ)
{
    grid.Rebuild(newSizeX, newSizeZ, newNumX, newNumZ);
    // The footprint's columns and rows belong to the old grid, so it is dropped.
    footprint.clear();
    // Two frames of dirt: Update recomputes the world matrix and bounds, and modifiers can see the
    // nonzero count after the terrain has run.
    transformDirty = 2;
    RebuildMesh();
}

bool TNode_Terra::AddMaterial(const char* fileName)
{
    // The count includes the black material, so at most kMaxMaterials − 1 user materials fit, as
    // the log says.
    if (MaterialCount() >= kMaxMaterials) {
        g_Log.Write("Terrain %s: %s not added: a terrain holds at most %i materials", name, fileName,
                    kMaxMaterials - 1);
        return false;
    }
    Material material;
    scene::CopyText(material.name, fileName);
    LoadMaterialTexture(material);
    materials.push_back(material);
    return true;
}

void TNode_Terra::ReplaceMaterial(int index, const char* fileName)
{
    if (index < 1 || index >= MaterialCount()) {
        return;
    }
    scene::CopyText(materials[size_t(index)].name, fileName);
    LoadMaterialTexture(materials[size_t(index)]);
}

void TNode_Terra::DeleteMaterial(int index)
{
    // The black material 0 cannot be replaced or deleted.
    if (index < 1 || index >= MaterialCount()) {
        return;
    }
    materials.erase(materials.begin() + index);
    for (TTerraVertex& v : grid.vertices) {
        // Higher indices move down one. For example, deleting 3 of 5 turns 3 into 2 and 4 into 3.
        // Deleting 1 turns 1 into max(0, 1) = 1, which now names the former material 2. Vertices
        // on 0 are untouched.
        if (v.TextIndex >= index) {
            v.TextIndex = std::max(v.TextIndex - 1, 1);
        }
    }
    // The selection moves up one; from the first material it goes to none.
    currentMaterial = index - 1 >= 1 ? index - 1 : -1;
    RebuildMesh();
}

void TNode_Terra::UpdateBounds()
{
    float lowest = 0.0f, highest = 0.0f;
    // The height range is widened to at least ±kFlatHalfHeight so a flat terrain still has a box
    // with height.
    grid.HeightRange(lowest, highest);
    const float halfX = grid.sizeX / 2.0f, halfZ = grid.sizeZ / 2.0f;
    lowest = std::min(lowest, -kFlatHalfHeight);
    highest = std::max(highest, kFlatHalfHeight);
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    // Each corner bit picks the minimum or maximum on one axis. The eight transformed corners,
    // taken relative to position, are wrapped in an axis-aligned box.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local{corner & 1 ? halfX : -halfX, corner & 2 ? highest : lowest, corner & 4 ? halfZ : -halfZ};
        const Vec3 p = Vec3TransformCoord(local, world) - position;
        lo = Vec3Minimize(lo, p);
        hi = Vec3Maximize(hi, p);
    }
    // bounds stores maximum then minimum for x, y and z in turn.
    bounds[0] = hi.x;
    bounds[1] = lo.x;
    bounds[2] = hi.y;
    bounds[3] = lo.y;
    bounds[4] = hi.z;
    bounds[5] = lo.z;
}

// ---- play ----------------------------------------------------------------------------------

void TNode_Terra::Update(float seconds)
{
    // One frame of dirt a call: the modifiers look at the count after the terrain has run.
    if (transformDirty > 0) {
        --transformDirty;
        // Uniform scale from scale.x alone, then rotation, then translation.
        world =
            MatrixScaling(scale.x, scale.x, scale.x) * rotation * MatrixTranslation(position.x, position.y, position.z);
        UpdateBounds();
    }
    // Releasing the left button ends the stroke that OnMouse started.
    if (brushPressed && !g_Input.MouseButton(0)) {
        brushPressed = false;
    }
    // The brush is applied on every frame while held, scaled by the frame's seconds.
    if (brushPressed && editMode != kEditNone) {
        ApplyBrush(seconds);
    }
}

void TNode_Terra::ApplyBrush(float seconds)
{
    if (footprint.empty()) {
        return;
    }
    if (editMode == kEditRaise || editMode == kEditLower) {
        // Raising or lowering adds weight × seconds × rate to each height: a weight of 0.5 over
        // 0.02 s moves a vertex by 0.01 × kBrushRate.
        const float rate = editMode == kEditRaise ? kBrushRate : -kBrushRate;
        for (const TTerraFootprintItem& item : footprint) {
            grid.At(item.column, item.row).y += item.weight * seconds * rate;
        }
        // Heights changed, so the world matrix and bounds are refreshed over the next frames.
        transformDirty = 2;
    } else if (editMode == kEditPaint) {
        // Painting needs a user material; material 0 and no selection do nothing.
        if (currentMaterial < 1 || currentMaterial >= MaterialCount()) {
            return;
        }
        for (const TTerraFootprintItem& item : footprint) {
            // Only entries whose paint value is 1 take the material.
            if (item.paint == 1) {
                grid.At(item.column, item.row).TextIndex = currentMaterial;
            }
        }
    } else {
        return;
    }
    // Every stroke step rebuilds the whole mesh, not just the chunks it touched.
    RebuildMesh();
}

void TNode_Terra::PlaceFootprint(int column, int row)
{
    footprint.clear();
    if (currentBrush < 0 || currentBrush >= int(brushes.size())) {
        return;
    }
    const TTerraBrush& brush = brushes[size_t(currentBrush)];
    // The brush is centred on the vertex: a size of 5 gives an offset of 2, covering column − 2 to
    // column + 2.
    const int offset = brush.size / 2;
    for (int j = 0; j < brush.size; ++j) {
        for (int i = 0; i < brush.size; ++i) {
            const int c = column - offset + i, r = row - offset + j;
            // Entries off the grid are skipped, so near the edges the footprint is smaller than
            // the brush.
            if (c < 0 || r < 0 || c >= grid.NumX || r >= grid.NumZ) {
                continue;
            }
            // Brush entries are stored row by row, size entries to a row.
            const TTerraBrushEntry& entry = brush.entries[size_t(j * brush.size + i)];
            footprint.push_back({c, r, entry.weight, entry.paint});
        }
    }
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_Terra::Draw(TNode* node) { node->Render(); }

void TNode_Terra::SetShadingParameters(const TEffectHandle& effect) const
{
    const TLightSet lights = CollectLights(g_Scene);
    // Four floats per direction light, for kMaxDirectionLights lights.
    g_EffectManager.SetFloatArray(effect, "Ambient", lights.hasAmbient ? lights.ambient : kDefaultAmbient, 4);
    g_EffectManager.SetFloatArray(effect, "DirColor", &lights.colours[0][0], 4 * TLightSet::kMaxDirectionLights);
    g_EffectManager.SetFloatArray(effect, "Dir", &lights.directions[0][0], 4 * TLightSet::kMaxDirectionLights);
    const float fog[4] = {fgR1, fgG1, fgB1, 1.0f};
    g_EffectManager.SetFloatArray(effect, "FogColor", fog, 4);
    g_EffectManager.SetFloat(effect, "fgDistance", fgDistance);
    g_EffectManager.SetFloat(effect, "isFogged", isFogged ? 1.0f : 0.0f);
    g_EffectManager.SetMatrix(effect, "mRot", rotation);
    g_EffectManager.SetMatrix(effect, "mWorldView", world * g_VideoDevice.GetView());
    g_EffectManager.SetMatrix(effect, "matWorldViewProj",
                              world * g_VideoDevice.GetView() * g_VideoDevice.GetProjection());
}

void TNode_Terra::Render()
{
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    if (effect.index >= 0) {
        // The device's world matrix is restored after drawing, so later drawing sees the value it
        // had before.
        const Matrix saved = g_VideoDevice.GetWorld();
        g_VideoDevice.SetWorld(world);
        SetShadingParameters(effect);
        DrawChunks(effect);
        g_VideoDevice.SetWorld(saved);
    }
    // Brush markers are drawn in edit mode even when the effect is missing.
    if (editMode != kEditNone) {
        DrawBrushMarkers();
    }
}

bool TNode_Terra::ChunkInView(const TTerraChunk& chunk) const
{
    // A chunk with no base triangles, such as an inactive one, is never drawn.
    if (chunk.baseTriangles == 0) {
        return false;
    }
    Vec3 corners[8];
    for (int corner = 0; corner < 8; ++corner) {
        // The corner bits pick one of each pair of box values per axis; the eight corners are
        // tested in world space.
        const Vec3 local{chunk.box[corner & 1 ? 0 : 1], chunk.box[corner & 2 ? 2 : 3], chunk.box[corner & 4 ? 4 : 5]};
        corners[corner] = Vec3TransformCoord(local, world);
    }
    return g_VideoDevice.BoxInFrustum(corners);
}

void TNode_Terra::DrawChunks(const TEffectHandle& effect) const
{
    // Each technique once over every chunk in view: blocks never overlap, so drawing pass by
    // pass gives the picture of drawing chunk by chunk, without starting each technique per block.
    std::vector<const TTerraChunk*> inView;
    for (const TTerraChunk& chunk : Chunks()) {
        if (ChunkInView(chunk)) {
            inView.push_back(&chunk);
        }
    }
    if (inView.empty()) {
        return;
    }
    // Solid lists, then the blended ones added over the black underlay.
    for (const bool blended : {false, true}) {
        g_EffectManager.Begin(effect, blended ? "TerraBlend" : "Terra");
        while (g_EffectManager.NextPass(effect)) {
            for (const TTerraChunk* chunk : inView) {
                DrawMaterialLists(effect, *chunk, blended);
            }
            g_EffectManager.EndPass(effect);
        }
        g_EffectManager.End(effect);
    }
    // Light, then fog, over the whole surface whatever the number of materials.
    g_TextureManager.Bind(0, -1);
    for (const char* technique : {"LightedTerra", "FogTerra"}) {
        // The fog technique is last, so with fog off the loop just stops after lighting.
        if (technique[0] == 'F' && !isFogged) {
            break;
        }
        g_EffectManager.Begin(effect, technique);
        while (g_EffectManager.NextPass(effect)) {
            // The parameters are the same for every chunk, so they are committed once per pass.
            g_EffectManager.CommitChanges(effect);
            for (const TTerraChunk* chunk : inView) {
                g_BufferManager.BindVertices(0, chunk->baseBuffer);
                g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(chunk->baseTriangles));
            }
            g_EffectManager.EndPass(effect);
        }
        g_EffectManager.End(effect);
    }
}

void TNode_Terra::DrawMaterialLists(const TEffectHandle& effect, const TTerraChunk& chunk, bool blended) const
{
    // The smaller of the two counts is used, so neither the chunk's lists nor the material table
    // is read past its end.
    const int count = std::min(MaterialCount(), int(chunk.materials.size()));
    for (int m = 0; m < count; ++m) {
        const TTerraChunk::MaterialBuffer& lists = chunk.materials[size_t(m)];
        // Solid triangles start each material's buffer, and blended ones start at BlendedStart(m)
        // in that same buffer.
        const int triangles = blended ? lists.blendedTriangles : lists.solidTriangles;
        if (triangles == 0) {
            continue;
        }
        g_BufferManager.BindVertices(0, lists.buffer);
        g_TextureManager.Bind(0, materials[size_t(m)].texture.index);
        g_EffectManager.CommitChanges(effect);
        g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(blended ? chunk.BlendedStart(m) : 0),
                                    uint32_t(triangles));
    }
}

void TNode_Terra::DrawBrushMarkers()
{
    // Which vertices the editor's view holds, for picking along the far edges.
    const Matrix worldView = world * g_VideoDevice.GetView();
    // The slope is 1 / tan 27°, about 1.96. A vertex 50 units ahead has a reach of about 99, and
    // it counts as visible only when 0 < z < 180 and both |x| and |y| are under its reach.
    const float slope = 1.0f / std::tan(27.0f * 3.14159265f / 180.0f);
    for (TTerraVertex& v : grid.vertices) {
        const Vec3 p = Vec3TransformCoord(Vec3{v.x, v.y, v.z}, worldView);
        const float reach = std::fabs(p.z) * slope + 1.0f;
        // The visible flag is what PickFarEdge reads, so picking uses the view of the last frame
        // drawn in edit mode.
        v.visible = p.z > 0.0f && p.z < 180.0f && std::fabs(p.x) < reach && std::fabs(p.y) < reach;
        // Every marker colour is cleared first, so only the current footprint keeps one.
        v.markerColour = 0;
    }
    for (const TTerraFootprintItem& item : footprint) {
        TTerraVertex& v = grid.At(item.column, item.row);
        v.markerColour = kMarkerColour;
        const Vec3 at = Vec3TransformCoord(Vec3{v.x, v.y, v.z}, world);
        DrawEditorMesh(EditorMesh::kSphere,
                       MatrixScaling(kMarkerSize, kMarkerSize, kMarkerSize) * MatrixTranslation(at.x, at.y, at.z));
    }
}

// ---- editing -------------------------------------------------------------------------------

void TNode_Terra::OnMouse(const float* pointer)
{
    if (editMode == kEditNone || !pointer) {
        return;
    }
    int column = -1, row = -1;
    // Picking reaches without limit along the pointer's ray.
    const TTerraPick pick = PickTerraCell(*this, pointer[0], pointer[1], INFINITY);
    if (pick.hit) {
        column = pick.column;
        row = pick.row;
    } else {
        PickFarEdge(pointer, column, row);
    }
    if (column >= 0) {
        PlaceFootprint(column, row);
    } else {
        // With no vertex under the pointer, the footprint is empty and ApplyBrush changes nothing.
        footprint.clear();
    }
    // A fresh press starts a stroke; Update ends it when the button is released.
    if (g_Input.MouseButton(0, CInput::kPressed)) {
        brushPressed = true;
    }
}

void TNode_Terra::PickFarEdge(const float* pointer, int& column, int& row) const
{
    // Cells are picked by their corner 00, so the last column and row are reached here: by the
    // pointer lying on the screen square of ±kEdgePickReach around one of their vertices.
    const Matrix viewProjection = g_VideoDevice.GetView() * g_VideoDevice.GetProjection();
    // Projects the square ±kEdgePickReach around a vertex in world x and z, and tests the pointer
    // against the screen rectangle that holds it, in window fractions with y running down: a clip
    // x/w of 0 gives sx = 0.5.
    auto near = [&](int c, int r) {
        const TTerraVertex& v = grid.At(c, r);
        if (!v.visible) {
            return false;
        }
        const Vec3 at = Vec3TransformCoord(Vec3{v.x, v.y, v.z}, world);
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int corner = 0; corner < 4; ++corner) {
            const Vec3 p = at + Vec3{corner & 1 ? kEdgePickReach : -kEdgePickReach, 0.0f,
                                     corner & 2 ? kEdgePickReach : -kEdgePickReach};
            const Vec4 clip = Vec3Transform(p, viewProjection);
            // A corner behind the camera rules the vertex out.
            if (!(clip.w > 0.0f)) {
                return false;
            }
            const float sx = (1.0f + clip.x / clip.w) / 2.0f, sy = (1.0f - clip.y / clip.w) / 2.0f;
            lo[0] = std::min(lo[0], sx);
            hi[0] = std::max(hi[0], sx);
            lo[1] = std::min(lo[1], sy);
            hi[1] = std::max(hi[1], sy);
        }
        return pointer[0] >= lo[0] && pointer[0] <= hi[0] && pointer[1] >= lo[1] && pointer[1] <= hi[1];
    };
    // The last column is searched first, then the last row, and the first vertex that fits wins,
    // so the far corner vertex is found by the first loop.
    for (int r = 0; r < grid.NumZ; ++r) {
        if (near(grid.NumX - 1, r)) {
            column = grid.NumX - 1;
            row = r;
            return;
        }
    }
    for (int c = 0; c < grid.NumX; ++c) {
        if (near(c, grid.NumZ - 1)) {
            column = c;
            row = grid.NumZ - 1;
            return;
        }
    }
}

void TNode_Terra::ToggleEditMode(int mode)
{
    // Pressing the active mode's button again turns editing off; another mode's button switches
    // straight to it.
    editMode = editMode == mode ? kEditNone : mode;
    // The node captures input only while a mode is active.
    capturesInput = editMode != kEditNone;
    // A mode change never continues a stroke from before.
    brushPressed = false;
    if (editMode == kEditNone) {
        footprint.clear();
    }
}

// ---- panel ---------------------------------------------------------------------------------

void TNode_Terra::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        SyncPanel();
    }
}

void TNode_Terra::SyncPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.ClearList("IDTR_TexList");
    // The black material is left out, so list index = material − 1.
    for (int m = 1; m < MaterialCount(); ++m) {
        widgets.AddListItem("IDTR_TexList", materials[size_t(m)].name);
    }
    const bool chosen = currentMaterial >= 1 && currentMaterial < MaterialCount();
    widgets.SetListSelection("IDTR_TexList", chosen ? currentMaterial - 1 : -1);
    widgets.SetImage("IDTR_Tex", chosen ? materials[size_t(currentMaterial)].texture.index : -1);
    widgets.SetText("IDTR_Load", chosen ? materials[size_t(currentMaterial)].name : "Not Loaded");
    widgets.ClearList("IDTR_BrushSz");
    for (const char* label : kBrushLabels) {
        widgets.AddListItem("IDTR_BrushSz", label);
    }
    widgets.SetListSelection("IDTR_BrushSz", currentBrush);
    widgets.SetChecked("IDTR_Up", editMode == kEditRaise);
    widgets.SetChecked("IDTR_Dn", editMode == kEditLower);
    widgets.SetChecked("IDTR_Paint", editMode == kEditPaint);
    widgets.SetText("IDNE_ClX", FormatInt(grid.NumX).c_str());
    widgets.SetText("IDNE_ClZ", FormatInt(grid.NumZ).c_str());
    widgets.SetText("IDNE_SzX", Format("%4.2f", grid.sizeX).c_str());
    widgets.SetText("IDNE_SzZ", Format("%4.2f", grid.sizeZ).c_str());
    // The sliders run in hundredths: fgR1 of 0.5 shows as 50.
    widgets.SetSliderPosition("IDTR_FGR", int(std::lround(fgR1 * 100.0f)));
    widgets.SetSliderPosition("IDTR_FGG", int(std::lround(fgG1 * 100.0f)));
    widgets.SetSliderPosition("IDTR_FGB", int(std::lround(fgB1 * 100.0f)));
    // Each channel is clamped and rounded to 0..255: 0.5 gives 127.5 + 0.5 = 128, so grey fog
    // shows as 0xFF808080.
    auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    widgets.SetColour("IDTR_FGCLR", 0xFF000000u | channel(fgR1) << 16 | channel(fgG1) << 8 | channel(fgB1));
    widgets.SetChecked("IDTR_fgEnable", isFogged);
    widgets.SetText("IDTR_fgDist", Format("%4.3f", fgDistance).c_str());
}

void TNode_Terra::ReadRebuildBoxes()
{
    // Reached only from OnPanelEvent, after its widget check.
    IEditorWidgets& widgets = *g_EditorWidgets;
    int32_t numX = 0, numZ = 0;
    float sizeX = 0.0f, sizeZ = 0.0f;
    // If any box fails to parse, the rebuild is abandoned.
    const bool read = scene::ParseInt(widgets.GetText("IDNE_ClX").c_str(), numX) &&
                      scene::ParseInt(widgets.GetText("IDNE_ClZ").c_str(), numZ) &&
                      scene::ParseFloat(widgets.GetText("IDNE_SzX").c_str(), sizeX) &&
                      scene::ParseFloat(widgets.GetText("IDNE_SzZ").c_str(), sizeZ);
    // Zero counts or non-positive sizes abandon silently; negative counts go on and are clamped up
    // to kMinSide.
    if (!read || numX == 0 || numZ == 0 || !(sizeX > 0.0f) || !(sizeZ > 0.0f)) {
        return;
    }
    const int clampedX = std::clamp(int(numX), TTerrainGrid::kMinSide, TTerrainGrid::kMaxSide);
    const int clampedZ = std::clamp(int(numZ), TTerrainGrid::kMinSide, TTerrainGrid::kMaxSide);
    if (clampedX != numX || clampedZ != numZ) {
        g_Log.Write("Terrain %s: a grid side holds %i..%i vertices; using %i x %i", name, TTerrainGrid::kMinSide,
                    TTerrainGrid::kMaxSide, clampedX, clampedZ);
    }
    RebuildGrid(sizeX, sizeZ, clampedX, clampedZ);
}

void TNode_Terra::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    std::string fileName, folder;
    if (widgets.SelectionChanged("IDTR_TexList")) {
        // List entries start at material 1, so the list index is shifted up by one.
        const int chosen = widgets.GetListSelection("IDTR_TexList") + 1;
        if (chosen >= 1 && chosen < MaterialCount()) {
            currentMaterial = chosen;
        }
    } else if (widgets.ButtonPressed("IDTR_Load")) {
        // Replacing needs a user material; a cancelled dialog returns without syncing.
        if (currentMaterial < 1 || !widgets.ChooseFile("\\Data\\Textures\\Terra\\", fileName, folder)) {
            return;
        }
        ReplaceMaterial(currentMaterial, fileName.c_str());
    } else if (widgets.ButtonPressed("IDTR_Add")) {
        // A cancelled dialog or a full material table ends here; the limit is logged by
        // AddMaterial.
        if (!widgets.ChooseFile("\\Data\\Textures\\Terra\\", fileName, folder) || !AddMaterial(fileName.c_str())) {
            return;
        }
        // The new material becomes current, and the mesh is rebuilt for the changed material
        // count.
        currentMaterial = MaterialCount() - 1;
        RebuildMesh();
    } else if (widgets.ButtonPressed("IDTR_Del")) {
        // DeleteMaterial ignores -1 and 0.
        DeleteMaterial(currentMaterial);
    } else if (widgets.SelectionChanged("IDTR_BrushSz")) {
        const int chosen = widgets.GetListSelection("IDTR_BrushSz");
        // The brush index is bounded by the labels, not by how many brushes were read.
        if (chosen >= 0 && chosen < int(std::size(kBrushLabels))) {
            currentBrush = chosen;
        }
    } else if (widgets.ButtonPressed("IDTR_Up")) {
        ToggleEditMode(kEditRaise);
    } else if (widgets.ButtonPressed("IDTR_Dn")) {
        ToggleEditMode(kEditLower);
    } else if (widgets.ButtonPressed("IDTR_Paint")) {
        ToggleEditMode(kEditPaint);
    } else if (widgets.ButtonPressed("IDTR_ReBuild")) {
        ReadRebuildBoxes();
    } else if (widgets.SliderMoved("IDTR_FGR") || widgets.SliderMoved("IDTR_FGG") || widgets.SliderMoved("IDTR_FGB")) {
        // All three channels are read whichever slider moved.
        fgR1 = float(widgets.GetSliderPosition("IDTR_FGR")) * 0.01f;
        fgG1 = float(widgets.GetSliderPosition("IDTR_FGG")) * 0.01f;
        fgB1 = float(widgets.GetSliderPosition("IDTR_FGB")) * 0.01f;
    } else if (widgets.ButtonPressed("IDTR_fgEnable")) {
        isFogged = !isFogged;
    } else if (widgets.TextChanged("IDTR_fgDist")) {
        // A text that is no number gives 0, which no fog can use: the distance stays.
        const float distance = scene::PanelFloat(widgets.GetText("IDTR_fgDist"));
        if (distance > 0.0f) {
            fgDistance = distance;
        }
    } else {
        // Nothing this panel handles changed, so the panel is not synced.
        return;
    }
    // Every handled change refreshes the whole panel from the node's state.
    SyncPanel();
}
