#pragma once
// The base of every scene node: the placement, start-up and run-time flags, name and folder,
// bounds and world matrix that all node types share, the modifiers the node owns, and the fixed
// set of operations through which the scene, the scene file and the editor drive a node.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "math/Vector.h"

class TEditCursor;
class TNode_Desc;
class TNode_GFX;
class TSceneElement;
class TSceneWriter;

// A command travels as its name plus five parameter texts of 32 bytes each (31 characters and
// the terminator); longer texts are cut when a sender fills its block.
constexpr int kCommandTextSize = 32;
constexpr int kCommandParamCount = 5;
using TCommandText = char[kCommandTextSize];

// Width of the name and tree-path fields.
constexpr int kNodeNameSize = 256;

class TNode {
public:
    TNode();
    virtual ~TNode();
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    // ---- operations, in the order the scene, file and editor know them -----------------
    virtual void SetSelected(bool selected);
    virtual void Init();
    virtual void AfterLoad();
    virtual void SaveProperties(TSceneWriter& writer);
    virtual void LoadProperties(const TSceneElement& properties);
    virtual void Render();
    virtual void RenderModifiers();
    virtual void Update(float seconds);
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual const char* GetTreePath() const;
    virtual void SetTreePath(const char* path);
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;
    virtual void SetActive(bool active);
    virtual bool IsActive() const;
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const;
    virtual void SetEditCursor(TEditCursor* cursor);
    virtual void FollowEditCursor();
    virtual void ShowEditCursor();
    virtual void OnPanelEvent();
    virtual void ShowPanel(bool show);
    virtual void SyncPanel();
    // The seven pointer values of the application frame (normalised x, y, pixel x, y, screen
    // width, height, one spare value).
    virtual void OnMouse(const float* pointer);
    virtual void OnKeys();
    virtual void SetPosition(float x, float y, float z);
    virtual void Move(float dx, float dy, float dz);
    virtual void Rotate(float ax, float ay, float az);
    virtual void Scale(float a, float b, float c);
    virtual void OnSceneStart();
    virtual void ReservedHook1();
    virtual void ReservedHook2();
    virtual void OnSceneStop();
    // `params` points at `count` parameter texts.
    virtual void OnCommand(const char* command, int count, const TCommandText* params);
    virtual void Release();
    virtual TNode_Desc* GetDesc() const;

    // ---- helpers ------------------------------------------------------------------------
    // Copies every base field of `source` except the two lists of owned objects (children and
    // modifiers): a copy starts with no modifiers and gets its own ones from the editor.
    void CopyBaseFields(const TNode& source);
    // While the transform is dirty: counts one frame down and rebuilds `world` from scale,
    // rotation and position. True when it rebuilt.
    bool UpdateTransform();
    // Scale, then rotation, then translation.
    Matrix ComposeWorld() const;
    // Deletes the modifiers after calling their Release, in list order.
    void ReleaseModifiers();
    // The descriptor that created this node; set by the descriptor.
    void SetCreator(TNode_Desc* desc) { creator_ = desc; }
    // A number no other node of this process has had or will have (copies get their own), so
    // the editor can keep a node by it and learn that the node is gone instead of holding a
    // pointer that may dangle.
    int32_t Id() const { return id_; }

    // ---- fields -------------------------------------------------------------------------
    int32_t renderOrder = 0;
    TEditCursor* editCursor = nullptr;
    bool capturesInput = false;
    bool activeOnStartUp = true;
    bool showOnStartUp = true;
    std::vector<void*> auxListA;
    std::vector<void*> auxListB;
    bool visible = true;
    bool active = false;
    bool enabled = true;
    Vec3 position{0.0f, 0.0f, 0.0f};
    Matrix localMatrix = Matrix::Identity();
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Matrix rotation = Matrix::Identity();
    bool flagA = false;
    bool internal = false;
    int32_t transformDirty = 2;
    char treePath[kNodeNameSize] = {};
    char name[kNodeNameSize] = {};
    bool meshFlag = true;
    bool drawBounds = true;
    // Offsets from the position: maxX, minX, maxY, minY, maxZ, minZ.
    float bounds[6] = {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f};
    Matrix world = Matrix::Identity();
    bool hiddenByModifier = false;
    bool hasGizmo = true;
    bool selected = false;
    int32_t extra = 0;
    std::vector<TNode*> children;
    std::vector<TNode_GFX*> modifiers;

private:
    TNode_Desc* creator_ = nullptr;
    int32_t id_;
};
