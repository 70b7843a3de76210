#pragma once
// The scene object: it owns every node, starts and stops a run, updates the nodes every frame,
// draws them through the ordered draw layers, routes input to them while playing, and lets
// nodes reach each other by name, by folder and through type groups. Commands between nodes
// go through SendCommand and nowhere else.

#include <string>
#include <vector>

#include "platform/gpu/D3D9Types.h"
#include "scene/TDrawLayers.h"
#include "scene/TNode.h"
#include "scene/TTypeGroups.h"

class ISceneEditor;
class TEditCursor;
class TNode_GFX;
class TSceneLoadReport;
class TTypeRegistry;

// One folder of the editor's node tree.
struct TSceneFolder {
    char path[512] = {};
    int32_t state = 0;
};

// The editor's camera as the scene file keeps it: position and yaw ("alpha") and pitch
// ("betta") in degrees.
struct TSceneView {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float alpha = 0.0f, betta = 0.0f;
};

// Told about every command the scene delivers (the scenic-scene trace).
class ICommandObserver {
public:
    virtual ~ICommandObserver() = default;
    virtual void OnCommandSent(const TNode* sender, const char* target, const char* command, const TCommandText* params,
                               TNode* const* receivers, int receiverCount) = 0;
};

class TScene {
public:
    TScene();
    // Clears: programs clear the scene themselves while the device still exists.
    ~TScene();
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    // ---- life of a scene ----------------------------------------------------------------
    // Once before the first load: declares every property container and, with an editor
    // toolkit installed, loads the panels, builds the rollouts and the create-node buttons.
    void Setup(const TTypeRegistry& registry);
    void Setup();
    // Releases and deletes every node and modifier, in list order, modifiers first.
    void Clear();
    // Back to the state of a scene that was set up and never loaded: stopped, cleared, no
    // folders, views, file name, observer or editor.
    void Reset();
    // The scene file; see TSceneFile. Load appends to the lists (clear first).
    HRESULT Load(const char* path, TSceneLoadReport* report = nullptr);
    HRESULT Save(const char* path);

    void Start();
    void Stop();
    void Update(float seconds);
    void Render(bool withEditorExtras);
    void OnMouse(const float* pointer);
    void OnKeys();

    // ---- nodes --------------------------------------------------------------------------
    std::vector<TNode*>& Controllers() { return controllersRoot.children; }
    std::vector<TNode*>& Objects() { return objectsRoot.children; }
    const std::vector<TNode*>& Controllers() const { return controllersRoot.children; }
    const std::vector<TNode*>& Objects() const { return objectsRoot.children; }
    // Appends to the list its type belongs to (controllers for "SceneController").
    void AddNode(TNode* node);
    // Takes the node out of the list its type belongs to, then releases and deletes its
    // modifiers and the node as Clear does. False, with nothing done, when it is not there.
    bool DeleteNode(TNode* node);
    // Objects first, then controllers; names compare ignoring case; the first match wins.
    TNode* FindNodeByName(const char* name) const;
    // To the node of that name; failing that, to every node whose tree path is `target`
    // (objects, then controllers). `params` is five command texts (null: five empty ones).
    // `sender` only serves observers.
    void SendCommand(const char* target, const char* command, const TCommandText* params,
                     const TNode* sender = nullptr);

    // ---- groups and drawing -------------------------------------------------------------
    void JoinGroup(TNode* node, const char* groupName) { groups_.Join(node, groupName); }
    void LeaveGroup(TNode* node, const char* groupName) { groups_.Leave(node, groupName); }
    const TTypeGroup* GetGroup(const char* groupName) const { return groups_.Get(groupName); }
    const TTypeGroups& Groups() const { return groups_; }
    void RegisterDraw(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw, int32_t key)
    {
        layers_.Register(object, nodeDraw, gfxDraw, key);
    }
    void UnregisterDraw(void* object, TNodeDrawFn nodeDraw, TGfxDrawFn gfxDraw)
    {
        layers_.Unregister(object, nodeDraw, gfxDraw);
    }
    const TDrawLayers& DrawLayers() const { return layers_; }
    // Only the callbacks of `object` (and, with includeGfx, those of its modifiers), under the
    // same visibility rules as Render.
    void DrawObject(void* object, bool includeGfx);

    bool IsPlaying() const { return playing_; }
    bool ShowHelpers() const { return showHelpers; }

    void SetEditor(ISceneEditor* editor) { editor_ = editor; }
    void SetEditCursor(TEditCursor* cursor) { editCursor_ = cursor; }
    TEditCursor* EditCursor() const { return editCursor_; }
    void SetCommandObserver(ICommandObserver* observer) { observer_ = observer; }

    // ---- fields the editor and the scene file share -------------------------------------
    TNode controllersRoot;
    TNode objectsRoot;
    bool paused = false;
    bool showHelpers = false;
    TNode* progressNode = nullptr;
    TSceneView view;       // the editor camera, as the file stores it
    TSceneView savedView;  // kept over a run
    std::vector<TSceneFolder> folders;
    int32_t folderIndex = 0;
    std::string sceneFolder;
    std::string sceneFileName;
    TNode* selectedNode = nullptr;
    TNode_GFX* selectedGfx = nullptr;

    // Load progress through the progress node, when there is one.
    void ReportProgress(int processed, int total);
    void BeginProgress();
    void EndProgress();

private:
    bool DrawsNode(const TNode* node) const;
    std::vector<TNode*>& ListOf(const TNode* node);
    // Releases and deletes nodes already out of the lists, modifiers first; whatever draw or
    // group entry a type forgot to remove goes with them.
    void DeleteNodes(const std::vector<TNode*>& nodes);

    bool playing_ = false;
    TTypeGroups groups_;
    TDrawLayers layers_;
    ISceneEditor* editor_ = nullptr;
    TEditCursor* editCursor_ = nullptr;
    ICommandObserver* observer_ = nullptr;
};

extern TScene g_Scene;
