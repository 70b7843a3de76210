/*
 * Lays a shadow layer over a terrain node. On attach it registers its draw callback, creates two
 * colour render targets and a depth surface, and builds one vertex buffer from the terrain grid.
 * Update builds the mesh again whenever the terrain is marked dirty or its grid shape differs from
 * the shape last built. Render multiplies the second colour target over the ground using its own
 * render states, then restores them. Targets lost by the device are cleared back to white by
 * comparing each texture record's generation with the one last cleared.
 */
#include "nodes/terrain/TNode_GFX_GlobalTerraShadow.h"

#include <algorithm>

#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"
#include "nodes/terrain/GrowingVertices.h"
#include "nodes/terrain/TNode_Terra.h"
#include "nodes/terrain/TTerrainGrid.h"
#include "scene/TScene.h"

namespace {

// Render states the layer sets, given back as they were after it draws.
constexpr D3DRENDERSTATETYPE kSavedStates[] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,  D3DRS_DESTBLEND,
                                               D3DRS_ZENABLE,          D3DRS_ZFUNC,     D3DRS_ZWRITEENABLE,
                                               D3DRS_LIGHTING,         D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE};

}  // namespace

TNode_GFX* TNode_GFX_GlobalTerraShadow::Create() { return new TNode_GFX_GlobalTerraShadow(); }

// Nothing is copied: all of the layer's state comes from the device and the terrain that owns it.
void TNode_GFX_GlobalTerraShadow::CopySettings(const TNode_GFX&, TNode_GFX&) {}

// Null when the owner is not a terrain; the mesh then stays empty and Render draws nothing.
TNode_Terra* TNode_GFX_GlobalTerraShadow::Terrain() const { return dynamic_cast<TNode_Terra*>(owner); }

void TNode_GFX_GlobalTerraShadow::AttachTo(TNode* node)
{
    owner = node;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_GlobalTerraShadow::Draw, kDrawKey);
    CreateTargets();
    RebuildMesh();
}

void TNode_GFX_GlobalTerraShadow::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_GlobalTerraShadow::Draw);
    // Texture records stay for the life of the program; their device memory goes now.
    for (int& target : colourTargets) {
        if (target >= 0) {
            g_TextureManager.Free(target);
        }
        target = -1;
    }
    if (depthTarget >= 0) {
        g_TextureManager.Free(depthTarget);
    }
    depthTarget = -1;
    if (buffer >= 0) {
        // The buffer is remade empty and capacity_ is zeroed, so the next write makes it again at
        // full size under the same handle.
        g_BufferManager.CreateVertices(buffer, kStaticVertex, 0);
    }
    triangles = 0;
    capacity_ = 0;
}

void TNode_GFX_GlobalTerraShadow::CreateTargets()
{
    // Without a device all indices stay -1, and Render skips drawing.
    if (!g_VideoDevice.HasDevice()) {
        return;
    }
    for (int& target : colourTargets) {
        // Both colour targets are made A8R8G8B8 at kTargetSize square; only the second one is
        // sampled here.
        target = g_TextureManager.Create(kTargetSize, kTargetSize, kKindRenderTarget, D3DFMT_A8R8G8B8, false).index;
    }
    depthTarget = g_TextureManager.Create(kTargetSize, kTargetSize, kKindDepthSurface, D3DFMT_D24S8, false).index;
    // Cleared to white at once, so new targets leave the ground unchanged.
    ClearLostTargets();
}

void TNode_GFX_GlobalTerraShadow::ClearLostTargets()
{
    for (int i = 0; i < 2; ++i) {
        const TTextureRecord* record = g_TextureManager.Record(colourTargets[i]);
        // Skips missing and unloaded records and those already cleared in their current
        // generation; a new generation means the device made the texture again.
        if (!record || !record->loaded || record->generation == clearedGeneration_[i]) {
            continue;
        }
        // If the push fails, the generation is not recorded, so the clear is tried again on the
        // next call.
        if (!g_TextureManager.PushRenderTarget()) {
            return;
        }
        // Switching targets sets the viewport to the target's: the frame's comes back after.
        int x = 0, y = 0, width = 0, height = 0;
        g_VideoDevice.GetViewport(x, y, width, height);
        g_TextureManager.SetRenderTarget(colourTargets[i], depthTarget);
        // Clears colour and the shared depth surface; white, when multiplied, leaves the ground as
        // it is.
        g_VideoDevice.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
        g_TextureManager.PopRenderTarget();
        g_VideoDevice.SetViewport(x, y, width, height);
        clearedGeneration_[i] = record->generation;
    }
}

// ---- mesh ----------------------------------------------------------------------------------

void TNode_GFX_GlobalTerraShadow::BuildVertices(const TTerrainGrid& grid, std::vector<StaticVertex>& vertices)
{
    vertices.clear();
    // The reserve assumes two triangles of three vertices per cell, with no index buffer.
    vertices.reserve(size_t(grid.CellsX()) * size_t(grid.CellsZ()) * 6);
    // Normals are worked out once for the whole grid and indexed by grid vertex.
    const std::vector<Vec3> normals = grid.VertexNormals();
    for (int row = 0; row < grid.CellsZ(); ++row) {
        for (int column = 0; column < grid.CellsX(); ++column) {
            for (const TTerraTriangle& triangle : grid.CellTriangles(column, row)) {
                for (int index : triangle.vertex) {
                    StaticVertex vertex = grid.MeshVertex(index, normals[size_t(index)], 255);
                    // u and v come from the grid index: NumX 65 and index 130 give column 0 and
                    // row 2, so u 0 and v 2 / NumZ.
                    vertex.u = float(index % grid.NumX) / float(grid.NumX);
                    vertex.v = float(index / grid.NumX) / float(grid.NumZ);
                    vertices.push_back(vertex);
                }
            }
        }
    }
}

bool TNode_GFX_GlobalTerraShadow::GridChanged() const
{
    const TNode_Terra* terrain = Terrain();
    // Compares the grid's current shape with the one last recorded by RebuildMesh; false without a
    // terrain.
    return terrain && terrain->grid.GetShape() != builtShape_;
}

void TNode_GFX_GlobalTerraShadow::RebuildMesh()
{
    const TNode_Terra* terrain = Terrain();
    triangles = 0;
    if (!terrain) {
        return;
    }
    const TTerrainGrid& grid = terrain->grid;
    // The shape is recorded before building, so GridChanged stays false until the grid changes
    // again.
    builtShape_ = grid.GetShape();
    BuildVertices(grid, scratch_);
    // Three vertices per triangle; 0 when the grid gives no vertices or the buffer cannot be
    // locked, and Render then draws nothing.
    triangles = WriteGrowingVertices(buffer, capacity_, {&scratch_}) / 3;
}

void TNode_GFX_GlobalTerraShadow::Update(float)
{
    const TNode_Terra* terrain = Terrain();
    // The layer lies on the ground: it follows every change of the terrain's shape.
    if (terrain && (terrain->transformDirty > 0 || GridChanged())) {
        RebuildMesh();
    }
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_GFX_GlobalTerraShadow::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_GlobalTerraShadow::Render()
{
    const TNode_Terra* terrain = Terrain();
    // Drawing needs a terrain, a mesh and the second colour target.
    if (!terrain || triangles <= 0 || colourTargets[1] < 0) {
        return;
    }
    // Targets the device lost since the last frame are made white again before one of them is
    // sampled.
    ClearLostTargets();
    // Saves exactly the states set below, and restores them in the same order after the draw.
    DWORD saved[std::size(kSavedStates)];
    for (size_t i = 0; i < std::size(kSavedStates); ++i) {
        saved[i] = g_VideoDevice.GetRenderState(kSavedStates[i]);
    }
    const Matrix savedWorld = g_VideoDevice.GetWorld();
    // The vertices are in the terrain's local space, so the terrain's world matrix puts them on
    // the ground.
    g_VideoDevice.SetWorld(terrain->world);
    // Multiplied over the ground already drawn, in the ground's own depth: white leaves it as
    // it is.
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Source times destination plus nothing: the result is texel × vertex colour × screen colour.
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    // LESSEQUAL with depth writes off: the layer passes where it lies at the ground's own depth
    // and leaves the depth buffer untouched.
    g_VideoDevice.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    g_VideoDevice.SetRenderState(D3DRS_FOGENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_VideoDevice.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_TextureManager.Bind(0, colourTargets[1]);
    g_BufferManager.BindVertices(0, buffer);
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(triangles));
    g_TextureManager.Bind(0, -1);
    for (size_t i = 0; i < std::size(kSavedStates); ++i) {
        g_VideoDevice.SetRenderState(kSavedStates[i], saved[i]);
    }
    g_VideoDevice.SetWorld(savedWorld);
}
