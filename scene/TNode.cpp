/*
 * Gives every node its default behaviour: most operations do nothing, while the transform
 * operations edit position, rotation or scale and mark the transform dirty. UpdateTransform later
 * rebuilds the world matrix from them. The edit cursor is the two-way channel with the editor:
 * ShowEditCursor loads the node's placement into it, and FollowEditCursor copies the dragged
 * result back. Both are limited by the descriptor's position, rotation and scale flags. The node
 * owns the modifiers in its list, and ReleaseModifiers deletes them.
 */
#include "scene/TNode.h"

#include "scene/TNode_Desc.h"

#include <algorithm>

#include "math/Scalar.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TNode_GFX.h"

namespace {

int32_t g_lastNodeId = 0;

}  // namespace

// The first node gets id 1, and each construction takes the next number from the counter shared by
// all node types.
TNode::TNode() : id_(++g_lastNodeId) {}

TNode::~TNode()
{
    // The scene releases modifiers before deleting a node; this only catches nodes that were
    // deleted some other way, so that their modifiers do not leak.
    ReleaseModifiers();
}

void TNode::SetSelected(bool isSelected) { selected = isSelected; }
void TNode::Init() {}
void TNode::AfterLoad() {}
void TNode::SaveProperties(TSceneWriter&) {}
void TNode::LoadProperties(const TSceneElement&) {}
void TNode::Render() {}

void TNode::RenderModifiers()
{
    for (TNode_GFX* modifier : modifiers) {
        modifier->Render();
    }
}

void TNode::Update(float)
{
    // Counts a pending rebuild down without rebuilding; UpdateTransform does the same count when
    // it rebuilds.
    if (transformDirty > 0) {
        --transformDirty;
    }
}

const char* TNode::GetName() const { return name; }
void TNode::SetName(const char* newName) { scene::CopyText(name, newName); }
const char* TNode::GetTreePath() const { return treePath; }
void TNode::SetTreePath(const char* path) { scene::CopyText(treePath, path); }
void TNode::SetVisible(bool isVisible) { visible = isVisible; }
bool TNode::IsVisible() const { return visible; }
void TNode::SetActive(bool isActive) { active = isActive; }
bool TNode::IsActive() const { return active; }
void TNode::SetEnabled(bool isEnabled) { enabled = isEnabled; }
bool TNode::IsEnabled() const { return enabled; }
void TNode::SetEditCursor(TEditCursor* cursor) { editCursor = cursor; }
// A type with a placement in the world is moved by the cursor as its descriptor allows: its
// position, and its rotation and scale when it has them. Types with placements of their own
// kind (cameras, decals, sounds) override both.
void TNode::FollowEditCursor()
{
    const TNode_Desc* desc = GetDesc();
    if (!editCursor || !editCursor->enabled || !desc || !desc->HasPosition()) {
        return;
    }
    // Position always follows; rotation and scale follow only when the type has them, so a
    // position-only node keeps its own.
    position = editCursor->position;
    if (desc->HasRotation()) {
        rotation = editCursor->rotation;
    }
    if (desc->HasScale()) {
        scale = editCursor->scale;
    }
    transformDirty = 2;
}

void TNode::ShowEditCursor()
{
    if (!editCursor) {
        return;
    }
    const TNode_Desc* desc = GetDesc();
    // A type without a position disables the cursor, which also makes a later FollowEditCursor do
    // nothing.
    editCursor->enabled = desc && desc->HasPosition();
    if (!editCursor->enabled) {
        return;
    }
    editCursor->position = position;
    // Types without rotation or scale show the identity and unit scale rather than their stored
    // values.
    editCursor->rotation = desc->HasRotation() ? rotation : Matrix::Identity();
    editCursor->scale = desc->HasScale() ? scale : Vec3{1.0f, 1.0f, 1.0f};
    // Each handle scales its own axis, so a scaled node keeps its proportions until told.
    editCursor->scaleMode = 2;
}

void TNode::OnPanelEvent() {}
void TNode::ShowPanel(bool) {}
void TNode::SyncPanel() {}
void TNode::OnMouse(const float*) {}
void TNode::OnKeys() {}

void TNode::SetPosition(float x, float y, float z)
{
    position = {x, y, z};
    transformDirty = 2;
}

void TNode::Move(float dx, float dy, float dz)
{
    // Screen-style y: dragging down moves the node down.
    position.x += dx;
    position.y -= dy;
    position.z += dz;
    transformDirty = 2;
}

void TNode::Rotate(float ax, float ay, float az)
{
    // Takes degrees and multiplies the x, y and z rotations, in that order, after the current
    // rotation matrix.
    rotation = rotation * MatrixRotationX(ax * kDegreesToRadians) * MatrixRotationY(ay * kDegreesToRadians) *
               MatrixRotationZ(az * kDegreesToRadians);
    transformDirty = 2;
}

void TNode::Scale(float a, float b, float c)
{
    // Only the first nonzero argument counts, and the result is always uniform. With scale.x 1,
    // Scale(0, -2, 5) gives -1, which is raised to the 0.01 floor, so all three axes become 0.01.
    float s = scale.x;
    if (a != 0.0f) {
        s += a;
    } else if (b != 0.0f) {
        s += b;
    } else if (c != 0.0f) {
        s += c;
    } else {
        // When all arguments are zero, the scale is made uniform at its x value without marking
        // the transform dirty.
        scale = {s, s, s};
        return;
    }
    s = std::max(s, 0.01f);
    scale = {s, s, s};
    transformDirty = 2;
}

void TNode::OnSceneStart() {}
void TNode::ReservedHook1() {}
void TNode::ReservedHook2() {}
void TNode::OnSceneStop() {}

void TNode::OnCommand(const char* command, int, const TCommandText*)
{
    // Names match ignoring ASCII case; unknown commands and all parameters are ignored here.
    if (scene::EqualsNoCase(command, "Show")) {
        SetVisible(true);
    } else if (scene::EqualsNoCase(command, "Hide")) {
        SetVisible(false);
    } else if (scene::EqualsNoCase(command, "Activate")) {
        SetActive(true);
    } else if (scene::EqualsNoCase(command, "Deactivate")) {
        SetActive(false);
    }
}

void TNode::Release() {}

TNode_Desc* TNode::GetDesc() const { return creator_; }

void TNode::CopyBaseFields(const TNode& source)
{
    renderOrder = source.renderOrder;
    // The id and creator are not copied, so a copy keeps the ones Create gave it. The aux lists
    // copy their pointers, not what those pointers point at.
    editCursor = source.editCursor;
    capturesInput = source.capturesInput;
    activeOnStartUp = source.activeOnStartUp;
    showOnStartUp = source.showOnStartUp;
    auxListA = source.auxListA;
    auxListB = source.auxListB;
    visible = source.visible;
    active = source.active;
    enabled = source.enabled;
    position = source.position;
    localMatrix = source.localMatrix;
    scale = source.scale;
    rotation = source.rotation;
    flagA = source.flagA;
    internal = source.internal;
    transformDirty = source.transformDirty;
    scene::CopyText(treePath, source.treePath);
    scene::CopyText(name, source.name);
    meshFlag = source.meshFlag;
    drawBounds = source.drawBounds;
    std::copy(std::begin(source.bounds), std::end(source.bounds), std::begin(bounds));
    world = source.world;
    hiddenByModifier = source.hiddenByModifier;
    hasGizmo = source.hasGizmo;
    selected = source.selected;
    extra = source.extra;
}

Matrix TNode::ComposeWorld() const
{
    return MatrixScaling(scale.x, scale.y, scale.z) * rotation * MatrixTranslation(position.x, position.y, position.z);
}

bool TNode::UpdateTransform()
{
    if (transformDirty <= 0) {
        return false;
    }
    --transformDirty;
    world = ComposeWorld();
    return true;
}

void TNode::ReleaseModifiers()
{
    // Taken out first so that a modifier's Release never sees a half-emptied list.
    std::vector<TNode_GFX*> owned;
    // The member list is empty before any Release runs, so the destructor's later call finds
    // nothing to delete twice.
    owned.swap(modifiers);
    for (TNode_GFX* modifier : owned) {
        modifier->Release();
        delete modifier;
    }
}
