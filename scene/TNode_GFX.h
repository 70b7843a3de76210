#pragma once
// The base of every modifier ("GFX" in the scene file): an addition a node carries, such as a
// reflection, a track follower or an attachment. A modifier belongs to exactly one node, its
// owner, which deletes it.

#include <cstdint>
#include <vector>

class TEditCursor;
class TNode;
class TNode_GFX_Desc;
class TSceneElement;
class TSceneWriter;

class TNode_GFX {
public:
    TNode_GFX();
    virtual ~TNode_GFX();
    TNode_GFX(const TNode_GFX&) = delete;
    TNode_GFX& operator=(const TNode_GFX&) = delete;

    // ---- operations, in the order the scene, file and editor know them -----------------
    virtual void SetSelected(bool selected);
    virtual void SaveProperties(TSceneWriter& writer);
    virtual void LoadProperties(const TSceneElement& properties);
    // Types store the owner first, then register their drawing and create resources.
    virtual void AttachTo(TNode* owner);
    virtual void Update(float seconds);
    virtual void Render();
    virtual void SetEditCursor(TEditCursor* cursor);
    virtual void FollowEditCursor();
    virtual void ShowEditCursor();
    virtual void OnPanelEvent();
    virtual void ShowPanel(bool show);
    virtual void SyncPanel();
    virtual void OnMouse(const float* pointer);
    virtual void OnKeys();
    virtual void OnSceneStart();
    virtual void ReservedHook1();
    virtual void ReservedHook2();
    virtual void OnSceneStop();
    virtual void Release();
    virtual TNode_GFX_Desc* GetDesc() const;

    void SetCreator(TNode_GFX_Desc* desc) { creator_ = desc; }

    // ---- fields -------------------------------------------------------------------------
    TEditCursor* editCursor = nullptr;
    bool capturesInput = false;
    TNode* owner = nullptr;
    int32_t reserved[6] = {};
    std::vector<void*> auxList;
    bool selected = false;

private:
    TNode_GFX_Desc* creator_ = nullptr;
};
