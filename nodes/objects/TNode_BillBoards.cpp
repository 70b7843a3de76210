/*
 * Billboard set node: a list of points in the node's local space, each with a size and a power,
 * drawn as camera-facing quads of added light. LoadProperties and the panel edit the list. Render
 * rebuilds every vertex each frame from the current view, copies them into a vertex buffer that
 * ReserveVertices grows, and draws them in one call. During play, overallPower fades under appear,
 * vanish and setPower starting from init_overall_power, which OnSceneStart and OnSceneStop
 * restore. selected indexes the list for the panel, mouse picking and Prev/Next, with -1 meaning
 * none.
 */
#include "nodes/objects/TNode_BillBoards.h"

#include <cmath>

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "math/Vector.h"
#include "nodes/objects/CameraFacingQuad.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// World distance ahead of the editor camera where AddInFrontOfCamera places a new board.
constexpr float kAddDistance = 7.0f;

}  // namespace

TNode* TNode_BillBoards::Create() { return new TNode_BillBoards(); }

void TNode_BillBoards::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_BillBoards&>(source);
    auto& to = static_cast<TNode_BillBoards&>(target);
    // The vertex buffer fields stay with the target; Render's ReserveVertices sizes that buffer
    // for the copied list.
    to.billboards = from.billboards;
    to.texture = from.texture;
    to.overallPower = from.overallPower;
    to.powerFade = from.powerFade;
    to.init_overall_power = from.init_overall_power;
    to.selected = from.selected;
    scene::CopyText(to.TexName, from.TexName);
}

void TNode_BillBoards::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_BillBoards::Draw, nullptr, kDrawKey);
    LoadTexture();
}

// Passes the same draw function Init registered, so the matching registration is removed.
void TNode_BillBoards::Release() { g_Scene.UnregisterDraw(this, &TNode_BillBoards::Draw, nullptr); }

void TNode_BillBoards::LoadTexture() { texture = g_TextureManager.Load(TexName, kTextureFolder, true); }

void TNode_BillBoards::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("TexName", TexName);
    // The file keeps init_overall_power, not the live overallPower, so play-time fades are never
    // saved.
    writer.WriteFloat("init_overall_power", init_overall_power);
    for (const BillBoard& board : billboards) {
        writer.BeginElement("BillBoard");
        writer.WriteFloat("x", board.x);
        writer.WriteFloat("y", board.y);
        writer.WriteFloat("z", board.z);
        writer.WriteFloat("size", board.size);
        writer.WriteFloat("power", board.power);
        writer.EndElement("BillBoard");
    }
}

void TNode_BillBoards::LoadProperties(const TSceneElement& properties)
{
    properties.ReadText("TexName", TexName);
    properties.ReadFloat("init_overall_power", init_overall_power);
    billboards.clear();
    for (TSceneElement element = properties.Child("BillBoard"); element; element = element.Next("BillBoard")) {
        BillBoard& board = billboards.emplace_back();
        element.ReadFloat("x", board.x);
        element.ReadFloat("y", board.y);
        element.ReadFloat("z", board.z);
        element.ReadFloat("size", board.size);
        element.ReadFloat("power", board.power);
    }
    // The value and the fade target agree from load onward, before any play start.
    overallPower = powerFade.target = init_overall_power;
    ReserveVertices(int(billboards.size()));
    LoadTexture();
}

bool TNode_BillBoards::ReserveVertices(int boards)
{
    const int needed = boards * kVerticesPerBoard;
    // Example: 3 boards need 3·kVerticesPerBoard vertices but get room for 8 boards, and a ninth
    // board rebuilds the buffer at exactly 9. A missing buffer is rebuilt even when the capacity
    // looks large enough.
    if (needed > vertexCapacity_ || vertexBuffer_ < 0) {
        // Room to grow: the editor adds billboards one at a time.
        const int capacity = std::max(needed, kVerticesPerBoard * 8);
        g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex, capacity);
        vertexCapacity_ = capacity;
    }
    // False means the buffer handle is still negative after creation; Render then draws nothing.
    return vertexBuffer_ >= 0;
}

// ---- play ----------------------------------------------------------------------------------

void TNode_BillBoards::Update(float seconds)
{
    TNode::Update(seconds);
    if (g_Scene.IsPlaying()) {
        // Fades move only during play, so in the editor overallPower stays at what was loaded or
        // reset.
        powerFade.Step(overallPower, seconds);
    }
}

void TNode_BillBoards::OnSceneStart()
{
    overallPower = init_overall_power;
    powerFade.Begin(init_overall_power);
}

void TNode_BillBoards::OnSceneStop()
{
    overallPower = init_overall_power;
    // The set is visible again after play, whatever play left it as.
    SetVisible(true);
}

void TNode_BillBoards::OnCommand(const char* command, int count, const TCommandText* params)
{
    // kUnitRange times appear and vanish as a full swing: "appear 2" from 0.5 gives a rate of 0.5
    // and reaches 1 after one second. Commands not handled here go to TNode.
    if (!FadeCommand(command, count, params, overallPower, powerFade, FadeRule::kUnitRange)) {
        TNode::OnCommand(command, count, params);
    }
}

// ---- drawing -------------------------------------------------------------------------------

int TNode_BillBoards::BuildVertices(const Matrix& view, std::vector<StaticVertex>& vertices) const
{
    vertices.clear();
    // Rotating the ±1 corners by the inverse view turns each quad to face the camera in world
    // space.
    const Matrix cameraRotation = CameraRotation(view);
    int written = 0;
    for (const BillBoard& board : billboards) {
        // Local to world: rotate by the node's rotation, then add its position. AddInFrontOfCamera
        // does the reverse.
        const Vec3 at = Vec3TransformCoord(Vec3{board.x, board.y, board.z}, rotation) + position;
        // A board exactly on the camera's depth plane is skipped and not counted, so the returned
        // count matches the vertices built.
        if (Vec3TransformCoord(at, view).z == 0.0f) {
            continue;
        }
        // The corners are ±1, so halving the size makes the edge equal to size: a size of 2 spans
        // from -1 to 1.
        const Matrix quad = MatrixScaling(board.size / 2.0f, board.size / 2.0f, 1.0f) * cameraRotation;
        const unsigned b = UnitToByte(board.power * overallPower);
        // The same byte goes into alpha and into red, green and blue. Under source-alpha, one
        // blending, a board's added light falls with both as power or overallPower drop.
        const D3DCOLOR colour = D3DCOLOR(b << 24 | b << 16 | b << 8 | b);
        for (const QuadCorner& corner : kCameraQuad) {
            const Vec3 p = at + Vec3TransformNormal(Vec3{corner.x, corner.y, 0.0f}, quad);
            vertices.push_back(StaticVertex{p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, colour, corner.u, corner.v});
        }
        ++written;
    }
    // The count of boards written; each added kQuadCorners vertices.
    return written;
}

void TNode_BillBoards::Draw(TNode* node) { node->Render(); }

void TNode_BillBoards::Render()
{
    if (billboards.empty()) {
        return;
    }
    // vertices_ is kept between frames, and BuildVertices clears it before filling.
    const int count = BuildVertices(g_VideoDevice.GetView(), vertices_);
    if (count == 0 || !ReserveVertices(count)) {
        return;
    }
    auto* target = static_cast<StaticVertex*>(g_BufferManager.LockVertices(vertexBuffer_));
    if (!target) {
        return;
    }
    std::copy(vertices_.begin(), vertices_.end(), target);
    g_BufferManager.UnlockVertices(vertexBuffer_);

    BeginAddedLight();
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_TextureManager.Bind(0, texture.index);
    // Two triangles per board.
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(count) * 2);
    EndAddedLight();
}

// ---- editing -------------------------------------------------------------------------------

void TNode_BillBoards::AddInFrontOfCamera()
{
    const TSceneView& camera = g_Scene.view;
    const float yaw = camera.alpha * kDegreesToRadians;
    const float pitch = camera.betta * kDegreesToRadians;
    const Vec3 point =
        Vec3{camera.x, camera.y, camera.z} +
        Vec3{std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)} * kAddDistance;
    Matrix inverse = Matrix::Identity();
    MatrixInverse(rotation, inverse);
    // Subtracting the position and then applying the inverse rotation undoes the local-to-world
    // step used in BuildVertices, so the board lands at the chosen world point.
    const Vec3 local = Vec3TransformCoord(point - position, inverse);
    billboards.push_back(BillBoard{local.x, local.y, local.z, 1.0f, 1.0f});
    // The new board becomes the selection.
    selected = int(billboards.size()) - 1;
    ReserveVertices(int(billboards.size()));
}

int TNode_BillBoards::Pick(float mx, float my, const Matrix& viewProjection) const
{
    int hit = -1;
    float nearest = INFINITY;
    for (size_t i = 0; i < billboards.size(); ++i) {
        const BillBoard& board = billboards[i];
        const Vec3 at = Vec3TransformCoord(Vec3{board.x, board.y, board.z}, rotation) + position;
        const Vec4 clip = Vec3Transform(at, viewProjection);
        // Boards at or behind the camera (w not positive, or NaN) cannot be picked.
        if (!(clip.w > 0.0f)) {
            continue;
        }
        // Half the edge, as a fraction of the window, at that depth.
        const Vec4 edge = Vec3Transform(at + Vec3{board.size / 2.0f, 0.0f, 0.0f}, viewProjection);
        const float sx = (1.0f + clip.x / clip.w) / 2.0f;
        const float sy = (1.0f - clip.y / clip.w) / 2.0f;
        // A board's half-extent in window fractions, plus 0.005 so that tiny boards can still be
        // hit. With the centre at 0.5 and the edge at 0.53, half is 0.035, and a click within
        // 0.035 on both axes hits. Overlapping hits go to the smallest clip.w, which is the
        // nearest board.
        const float half = std::fabs((1.0f + edge.x / edge.w) / 2.0f - sx) + 0.005f;
        if (std::fabs(mx - sx) < half && std::fabs(my - sy) < half && clip.w < nearest) {
            nearest = clip.w;
            hit = int(i);
        }
    }
    return hit;
}

void TNode_BillBoards::OnMouse(const float* pointer)
{
    const bool clicked = g_Input.MouseButton(0, CInput::kPressed);
    if (!clicked || !pointer) {
        return;
    }
    // pointer is expected in window fractions with y running down, as Pick computes them. A miss
    // sets selected to -1.
    selected = Pick(pointer[0], pointer[1], g_VideoDevice.GetView() * g_VideoDevice.GetProjection());
    FillPanel();
}

void TNode_BillBoards::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_BillBoards::SyncPanel() { FillPanel(); }

void TNode_BillBoards::FillPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const bool chosen = selected >= 0 && selected < int(billboards.size());
    widgets.SetText("IDBBS_Tex", TexName);
    widgets.SetText("IDBBS_Sz", chosen ? scene::FormatFloat(billboards[size_t(selected)].size, 3).c_str() : "0");
    widgets.SetText("IDBBS_Power", chosen ? scene::FormatFloat(billboards[size_t(selected)].power, 3).c_str() : "0");
    // The panel shows the overall power as a percentage: 0.75 shows as 75.
    widgets.SetText("IDBBS_Alpha", scene::FormatFloat(init_overall_power * 100.0f, 3).c_str());
}

void TNode_BillBoards::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    const int count = int(billboards.size());
    const bool chosen = selected >= 0 && selected < count;
    if (widgets.ButtonPressed("IDBBS_Load")) {
        std::string fileName, folder;
        if (!widgets.ChooseFile("\\Data\\Textures\\", fileName, folder)) {
            return;
        }
        scene::CopyText(TexName, fileName.c_str());
        LoadTexture();
    } else if (widgets.ButtonPressed("IDBBS_Add")) {
        AddInFrontOfCamera();
    } else if (widgets.ButtonPressed("IDBBS_Del") && chosen) {
        billboards.erase(billboards.begin() + selected);
        selected = -1;
    } else if (widgets.ButtonPressed("IDBBS_Prev") && count > 0) {
        // Prev from no selection (-1) or from the first board wraps to the last; Next from -1
        // gives 0 and from the last board gives 0.
        selected = selected > 0 ? selected - 1 : count - 1;
    } else if (widgets.ButtonPressed("IDBBS_Next") && count > 0) {
        selected = (selected + 1) % count;
    } else if (widgets.ButtonPressed("IDBBS_Apply") && chosen) {
        billboards[size_t(selected)].size = scene::PanelFloat(widgets.GetText("IDBBS_Sz"));
        billboards[size_t(selected)].power = scene::PanelFloat(widgets.GetText("IDBBS_Power"));
    } else if (widgets.TextChanged("IDBBS_Alpha")) {
        init_overall_power = scene::PanelFloat(widgets.GetText("IDBBS_Alpha")) * 0.01f;
        // Returns without FillPanel, so the text being typed is not rewritten under the cursor.
        return;
    } else {
        // No other event changes anything, so the panel is not refilled.
        return;
    }
    FillPanel();
}
