/*
 * Implements a fixed camera node. Its property container exposes time and FOV, and Init registers
 * it for drawing and joins the StaticCamera group the scene controller collects shots from. Update
 * keeps the world matrix current, counts remaining down during play, and publishes the camera pose
 * while the editor previews through it. UpdateViewAngles turns the node's rotation into the yaw
 * and pitch the scene camera takes, and the edit cursor copies the pose out and back.
 */
#include "nodes/logic/TNode_StaticCamera.h"

#include <cmath>

#include "app/CInput.h"
#include "math/Scalar.h"
#include "nodes/logic/EditorMeshes.h"
#include "scene/IEditorWidgets.h"
#include "scene/TEditCursor.h"
#include "scene/TScene.h"

namespace {

TNode_StaticCamera& Camera(TNode& node) { return static_cast<TNode_StaticCamera&>(node); }

std::vector<TPropertyDecl> TimeProperty()
{
    // The accessor casts the node to TNode_StaticCamera, so these declarations suit only that
    // type.
    return {{kPropertyFloat, "time", "Properties", [](TNode& n) -> void* { return &Camera(n).time; }}};
}

std::vector<TPropertyDecl> TimeAndFovProperties()
{
    // time comes first and FOV is appended after it, which is the order the container lists them
    // in.
    std::vector<TPropertyDecl> declarations = TimeProperty();
    declarations.push_back({kPropertyFloat, "FOV", "Properties", [](TNode& n) -> void* { return &Camera(n).FOV; }});
    return declarations;
}

}  // namespace

TNode_StaticCamera::TfTimeValueContainer::TfTimeValueContainer() : TValueContainer(TimeProperty()) {}

TNode_StaticCamera::TfTimeValueContainer::TfTimeValueContainer(std::vector<TPropertyDecl> declarations)
    : TValueContainer(std::move(declarations))
{
}

TNode_StaticCamera::TfFOVValueContainer::TfFOVValueContainer() : TfTimeValueContainer(TimeAndFovProperties()) {}

TValueContainer& TNode_StaticCamera::Container()
{
    // Built on the first call and shared by every static camera after that.
    static TfFOVValueContainer container;
    return container;
}

TNode* TNode_StaticCamera::Create() { return new TNode_StaticCamera(); }

void TNode_StaticCamera::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_StaticCamera&>(source);
    auto& to = static_cast<TNode_StaticCamera&>(target);
    to.time = from.time;
    to.FOV = from.FOV;
    to.yaw = from.yaw;
    to.pitch = from.pitch;
    to.preview = from.preview;
    to.remaining = from.remaining;
    // The copy's own editor mesh placement follows from its transform.
    to.transformDirty = 2;
}

void TNode_StaticCamera::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_StaticCamera::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
}

void TNode_StaticCamera::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_StaticCamera::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
}

void TNode_StaticCamera::Draw(TNode* node) { node->Render(); }

void TNode_StaticCamera::Update(float seconds)
{
    // transformDirty counts the Updates left that rebuild world: set to 2, the next two Updates
    // recompute it.
    if (transformDirty > 0) {
        --transformDirty;
        world = ComposeWorld();
    }
    if (!g_Scene.IsPlaying()) {
        // Outside play, F12 toggles preview only on the selected camera. A previewing camera
        // publishes its pose every frame, even after it is deselected.
        if (g_Scene.selectedNode == this && g_Input.Key(kPreviewKey, CInput::kPressed)) {
            preview = !preview;
        }
        if (preview) {
            PublishPose();
        }
        return;
    }
    // During play remaining counts down and clamps at 0; the controller resets it from time when
    // the shot starts and ends the shot once it is no longer above 0.
    remaining -= seconds;
    if (remaining <= 0.0f) {
        remaining = 0.0f;
    }
}

void TNode_StaticCamera::PublishPose()
{
    UpdateViewAngles();
    g_Scene.view.x = position.x;
    g_Scene.view.y = position.y;
    g_Scene.view.z = position.z;
    g_Scene.view.alpha = yaw;
    g_Scene.view.betta = pitch;
}

void TNode_StaticCamera::UpdateViewAngles()
{
    // d is where the rotation sends +Z: pitch is its elevation above the XZ plane and yaw is its
    // heading within that plane.
    const Vec3 d = Vec3TransformNormal({0.0f, 0.0f, 1.0f}, rotation);
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    if (across == 0.0f) {
        // Straight up or down: no horizontal heading to take.
        pitch = d.y < 0.0f ? -90.0f : 90.0f;
        // yaw keeps its previous value in this case.
        return;
    }
    pitch = std::atan(d.y / across) * kRadiansToDegrees;
    if (d.x == 0.0f) {
        yaw = d.z < 0.0f ? -90.0f : 90.0f;
        return;
    }
    // atan alone gives -90 to 90, so quadrants are corrected: d = (1, 0, -1) gives -45 + 360 =
    // 315, and d = (-1, 0, 1) gives -45 + 180 = 135.
    yaw = std::atan(d.z / d.x) * kRadiansToDegrees;
    if (d.x < 0.0f) {
        yaw += 180.0f;
    } else if (d.z < 0.0f) {
        yaw += 360.0f;
    }
}

void TNode_StaticCamera::Render()
{
    // Hidden during play and while previewing, since the view is then through this camera;
    // otherwise drawn when helpers are on or it is selected.
    if (g_Scene.IsPlaying() || preview || !(g_Scene.ShowHelpers() || g_Scene.selectedNode == this)) {
        return;
    }
    DrawEditorMesh(EditorMesh::kCamera, world);
}

void TNode_StaticCamera::ShowPanel(bool show)
{
    // Showing or hiding the panel always ends any preview.
    preview = false;
    ShowEditorPanel(kPanel, show);
}

void TNode_StaticCamera::ShowEditCursor()
{
    if (!editCursor) {
        return;
    }
    editCursor->position = position;
    editCursor->rotation = rotation;
    editCursor->enabled = true;
}

void TNode_StaticCamera::FollowEditCursor()
{
    if (!editCursor) {
        return;
    }
    position = editCursor->position;
    rotation = editCursor->rotation;
    // world follows on the next two Updates.
    transformDirty = 2;
}
