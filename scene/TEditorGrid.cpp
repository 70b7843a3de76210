/*
 * Draws editor line geometry through the fixed-function pipeline. DrawGrid and DrawBox each fill a
 * local vertex array and hand it to DrawLines. DrawLines saves the world matrix, lighting and the
 * first texture stage's colour settings, draws a line list, and puts those settings back. Nothing
 * is drawn without a device.
 */
#include "scene/TEditorGrid.h"

#include "app/CVideoDevice.h"
#include "scene/TNode.h"

namespace {

constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr D3DCOLOR kGridColour = 0xFF808080;
constexpr D3DCOLOR kAxisColour = 0xFF404040;
constexpr D3DCOLOR kBoxColour = 0xFFFFFFFF;

struct LineVertex {
    float x, y, z;
    D3DCOLOR colour;
};

// Untextured lines in their vertex colours at the given world transform; the states touched
// are put back afterwards.
void DrawLines(CVideoDevice& video, const Matrix& world, const LineVertex* vertices, uint32_t lineCount)
{
    gpu::Device* device = video.Device();
    if (!device || lineCount == 0) {
        return;
    }
    const Matrix previousWorld = video.GetWorld();
    const DWORD lighting = video.GetRenderState(D3DRS_LIGHTING);
    const DWORD colourOp = device->GetTextureStageState(0, D3DTSS_COLOROP);
    const DWORD colourArg1 = device->GetTextureStageState(0, D3DTSS_COLORARG1);
    video.SetWorld(world);
    // With lighting off and the stage set to select the diffuse argument, each line takes its
    // vertex colour unchanged.
    video.SetRenderState(D3DRS_LIGHTING, 0);
    video.SetTexture(0, nullptr);
    video.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    video.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(kLineFvf);
    device->DrawPrimitiveUP(D3DPT_LINELIST, lineCount, vertices, sizeof(LineVertex));
    video.SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    video.SetTextureStageState(0, D3DTSS_COLORARG1, colourArg1);
    video.SetRenderState(D3DRS_LIGHTING, lighting);
    video.SetWorld(previousWorld);
}

}  // namespace

void TEditorGrid::DrawGrid(CVideoDevice& video)
{
    if (!video.HasDevice()) {
        return;
    }
    // Two lines per grid step: the 15 steps from -7 to 7 give 30 lines and 60 vertices.
    constexpr int kLines = (2 * kHalfExtent + 1) * 2;
    LineVertex vertices[kLines * 2];
    int n = 0;
    const auto extent = float(kHalfExtent);
    for (int i = -kHalfExtent; i <= kHalfExtent; ++i) {
        // The lines through zero, which are the x and z axes, get the darker colour.
        const D3DCOLOR colour = i == 0 ? kAxisColour : kGridColour;
        const auto at = float(i);
        // One line parallel to x at z = i, then one parallel to z at x = i, both on the ground
        // plane y = 0.
        vertices[n++] = {-extent, 0.0f, at, colour};
        vertices[n++] = {extent, 0.0f, at, colour};
        vertices[n++] = {at, 0.0f, -extent, colour};
        vertices[n++] = {at, 0.0f, extent, colour};
    }
    DrawLines(video, Matrix::Identity(), vertices, uint32_t(n / 2));
}

void TEditorGrid::DrawBox(CVideoDevice& video, const TNode& node)
{
    if (!video.HasDevice()) {
        return;
    }
    static const float kCorners[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                         {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                         {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    LineVertex vertices[24];
    for (int e = 0; e < 12; ++e) {
        for (int end = 0; end < 2; ++end) {
            const float* c = kCorners[kEdges[e][end]];
            vertices[e * 2 + end] = {c[0], c[1], c[2], kBoxColour};
        }
    }
    // Each extent is a max offset minus a min offset. The default bounds give 1 and leave the unit
    // cube as it is, while maxX 2 and minX -1 stretch it to 3 wide.
    const float* b = node.bounds;
    const Matrix world = MatrixScaling(b[0] - b[1], b[2] - b[3], b[4] - b[5]) *
                         MatrixTranslation(node.position.x, node.position.y, node.position.z);
    DrawLines(video, world, vertices, 12);
}
