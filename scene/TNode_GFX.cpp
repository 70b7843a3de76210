/*
 * Gives every modifier operation an empty default, so a type overrides only the hooks it needs.
 * The base itself only records the selection flag and the edit cursor it is handed, and returns
 * the descriptor stored through SetCreator.
 */
#include "scene/TNode_GFX.h"

TNode_GFX::TNode_GFX() = default;
TNode_GFX::~TNode_GFX() = default;

void TNode_GFX::SetSelected(bool isSelected) { selected = isSelected; }
void TNode_GFX::SaveProperties(TSceneWriter&) {}
void TNode_GFX::LoadProperties(const TSceneElement&) {}
void TNode_GFX::AttachTo(TNode*) {}
void TNode_GFX::Update(float) {}
void TNode_GFX::Render() {}
void TNode_GFX::SetEditCursor(TEditCursor* cursor) { editCursor = cursor; }
void TNode_GFX::FollowEditCursor() {}
void TNode_GFX::ShowEditCursor() {}
void TNode_GFX::OnPanelEvent() {}
void TNode_GFX::ShowPanel(bool) {}
void TNode_GFX::SyncPanel() {}
void TNode_GFX::OnMouse(const float*) {}
void TNode_GFX::OnKeys() {}
void TNode_GFX::OnSceneStart() {}
void TNode_GFX::ReservedHook1() {}
void TNode_GFX::ReservedHook2() {}
void TNode_GFX::OnSceneStop() {}
void TNode_GFX::Release() {}
// Null until a descriptor's Create stamps the modifier, so a modifier built any other way reports
// no descriptor.
TNode_GFX_Desc* TNode_GFX::GetDesc() const { return creator_; }
