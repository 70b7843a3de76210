/*
 * Provides the editor's marker for each EditorMesh kind. The marker comes from its file through
 * the mesh cache, or from a fixed wireframe of boxes, pyramids and lines when the file is absent.
 * EditorMeshFile remembers the load result per kind. EditorMeshBounds and DrawEditorMesh both ask
 * it first and fall back to Shape for the same kind, so bounds and drawing describe the same
 * geometry. Each wireframe is built once on first use and kept for the program's life.
 */
#include "nodes/logic/EditorMeshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/CVideoDevice.h"
#include "media/mesh/CMeshCache.h"

namespace {

// One end of a marker line, laid out to match kLineFvf: position first, then the diffuse colour.
struct LineVertex {
    float x, y, z;
    D3DCOLOR colour;
};

constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr D3DCOLOR kMarkerColour = 0xFFC0C0C0;

// Appends one line as two vertices; the list is drawn as a line list, so vertices must come in
// pairs.
void AddLine(std::vector<LineVertex>& lines, const Vec3& a, const Vec3& b)
{
    lines.push_back({a.x, a.y, a.z, kMarkerColour});
    lines.push_back({b.x, b.y, b.z, kMarkerColour});
}

// A box between two corners.
void AddBox(std::vector<LineVertex>& lines, const Vec3& low, const Vec3& high)
{
    // Corners 0 to 3 lie on the low-z face and 4 to 7 on the high-z face in the same winding, so
    // corner i+4 sits straight across from corner i.
    const Vec3 c[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z}, {high.x, high.y, low.z},
                       {low.x, high.y, low.z},   {low.x, low.y, high.z}, {high.x, low.y, high.z},
                       {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    // Each pass adds one edge of the low face, the matching edge of the high face and the edge
    // joining them: 4 passes give the box's 12 edges, 24 vertices.
    for (int i = 0; i < 4; ++i) {
        AddLine(lines, c[i], c[(i + 1) % 4]);
        AddLine(lines, c[i + 4], c[(i + 1) % 4 + 4]);
        AddLine(lines, c[i], c[i + 4]);
    }
}

// A pyramid from an apex opening along +Z to a square of half size `half` at depth `depth`.
void AddPyramid(std::vector<LineVertex>& lines, const Vec3& apex, float half, float depth)
{
    const Vec3 c[4] = {{apex.x - half, apex.y - half, apex.z + depth},
                       {apex.x + half, apex.y - half, apex.z + depth},
                       {apex.x + half, apex.y + half, apex.z + depth},
                       {apex.x - half, apex.y + half, apex.z + depth}};
    // Four lines from the apex plus four around the base square: 8 lines, 16 vertices.
    for (int i = 0; i < 4; ++i) {
        AddLine(lines, apex, c[i]);
        AddLine(lines, c[i], c[(i + 1) % 4]);
    }
}

const std::vector<LineVertex>& Shape(EditorMesh mesh)
{
    // Each shape is built once, the first time Shape runs. The camera is a 12-line box plus an
    // 8-line pyramid, 20 lines in all.
    static const std::vector<LineVertex> camera = [] {
        std::vector<LineVertex> lines;
        AddBox(lines, {-0.25f, -0.3f, -0.6f}, {0.25f, 0.3f, 0.2f});
        AddPyramid(lines, {0.0f, 0.0f, 0.2f}, 0.25f, 0.4f);
        return lines;
    }();
    static const std::vector<LineVertex> speaker = [] {
        std::vector<LineVertex> lines;
        AddBox(lines, {-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.0f});
        AddPyramid(lines, {0.0f, 0.0f, -0.1f}, 0.3f, 0.3f);
        return lines;
    }();
    // Up the local +Y axis, the way an emitter sends its particles.
    static const std::vector<LineVertex> arrow = [] {
        std::vector<LineVertex> lines;
        AddLine(lines, {0.0f, 0.0f, 0.0f}, {0.0f, 0.8f, 0.0f});
        for (const Vec3& barb :
             {Vec3{0.15f, 0.6f, 0.0f}, Vec3{-0.15f, 0.6f, 0.0f}, Vec3{0.0f, 0.6f, 0.15f}, Vec3{0.0f, 0.6f, -0.15f}}) {
            AddLine(lines, {0.0f, 0.8f, 0.0f}, barb);
        }
        return lines;
    }();
    static const std::vector<LineVertex> lantern = [] {
        std::vector<LineVertex> lines;
        AddBox(lines, {-0.2f, 0.0f, -0.2f}, {0.2f, 0.6f, 0.2f});
        AddBox(lines, {-0.05f, 0.6f, -0.05f}, {0.05f, 0.75f, 0.05f});
        return lines;
    }();
    static const std::vector<LineVertex> bulb = [] {
        std::vector<LineVertex> lines;
        AddBox(lines, {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f});
        AddBox(lines, {-0.08f, -0.45f, -0.08f}, {0.08f, -0.2f, 0.08f});
        return lines;
    }();
    static const std::vector<LineVertex> sphere = [] {
        std::vector<LineVertex> lines;
        AddBox(lines, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        return lines;
    }();
    // Any kind without its own case, kArrow included, gets the arrow.
    switch (mesh) {
    case EditorMesh::kCamera: return camera;
    case EditorMesh::kSpeaker: return speaker;
    case EditorMesh::kLantern: return lantern;
    case EditorMesh::kBulb: return bulb;
    case EditorMesh::kSphere: return sphere;
    default: return arrow;
    }
}

}  // namespace

TEMDMesh* EditorMeshFile(EditorMesh mesh)
{
    static const char* const kFiles[] = {"camera.EMD", "speaker.EMD", "arrow.EMD",
                                         "fonar.EMD",  "Lamp.EMD",    "Sphere.emd"};
    // -2 marks a kind not yet asked for. Whatever index Load returns is stored, even for a missing
    // file, so each file is loaded at most once unless Load itself returns -2.
    static int indices[std::size(kFiles)] = {-2, -2, -2, -2, -2, -2};
    // The enum's order must match kFiles, since the kind's value picks both the file name and its
    // slot.
    int& index = indices[int(mesh)];
    if (index == -2) {
        index = g_MeshCache.Load(kFiles[int(mesh)], "Data/Editor/Meshes/").index;
    }
    return g_MeshCache.Get(index);
}

void EditorMeshBounds(EditorMesh mesh, const Matrix& world, const Vec3& position, float bounds[6])
{
    Vec3 low{0.0f, 0.0f, 0.0f}, high{0.0f, 0.0f, 0.0f};
    if (TEMDMesh* file = EditorMeshFile(mesh)) {
        low = file->BoxMin();
        high = file->BoxMax();
    } else {
        const std::vector<LineVertex>& lines = Shape(mesh);
        // Starting from the first vertex rather than zero gives a tight box for a shape away from
        // the origin; every shape holds at least one line.
        low = high = Vec3{lines[0].x, lines[0].y, lines[0].z};
        for (const LineVertex& v : lines) {
            low = Vec3{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = Vec3{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
    }
    // The eight corners of the local box go through the world matrix and a new box is taken around
    // them, so a rotated marker still lies inside its bounds.
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (int c = 0; c < 8; ++c) {
        // Bits 0, 1 and 2 of c pick high or low on x, y and z: c = 5 takes high x, low y, high z.
        const Vec3 corner{(c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z};
        const Vec3 p = Vec3TransformCoord(corner, world);
        lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Bounds are offsets from position, max before min on each axis: a unit cube moved to (10, 0,
    // 0), with position (10, 0, 0), gives 0.5 and -0.5 on x.
    bounds[0] = hi.x - position.x;
    bounds[1] = lo.x - position.x;
    bounds[2] = hi.y - position.y;
    bounds[3] = lo.y - position.y;
    bounds[4] = hi.z - position.z;
    bounds[5] = lo.z - position.z;
}

void DrawEditorMesh(EditorMesh mesh, const Matrix& world)
{
    gpu::Device* device = g_VideoDevice.Device();
    if (!device) {
        return;
    }
    if (TEMDMesh* file = EditorMeshFile(mesh)) {
        // The file is shared by every marker of its kind, so its world matrix is set right before
        // each draw.
        file->World() = world;
        file->Draw();
        return;
    }
    const std::vector<LineVertex>& lines = Shape(mesh);
    // The caller's world matrix is put back after the draw. Texture stage 0 is cleared and
    // lighting turned off so the vertex colours show.
    const Matrix previousWorld = g_VideoDevice.GetWorld();
    g_VideoDevice.SetWorld(world);
    g_VideoDevice.SetTexture(0, nullptr);
    g_VideoDevice.SetRenderState(D3DRS_LIGHTING, 0);
    device->SetFVF(kLineFvf);
    // A line list takes two vertices per line, so the camera's 40 vertices give 20 lines.
    device->DrawPrimitiveUP(D3DPT_LINELIST, uint32_t(lines.size() / 2), lines.data(), sizeof(LineVertex));
    g_VideoDevice.SetWorld(previousWorld);
}
