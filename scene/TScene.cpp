/*
 * Implements the global scene. Nodes live in two root lists, and start, stop, update and clear
 * walk controllers before objects, while name and folder lookups search objects first. Deletion
 * goes through DeleteNodes, which releases modifiers before their node and then purges any
 * draw-layer or group entry still holding a freed address. Drawing walks the draw layers, not the
 * node lists, and dispatches each entry to a node or a modifier callback. Input goes to
 * controllers while playing; otherwise it goes to an installed editor, or else to the selected
 * modifier or node.
 */
#include "scene/TScene.h"

#include <algorithm>
#include <unordered_set>

#include "app/CInput.h"
#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "platform/KeyCodes.h"
#include "scene/IEditorWidgets.h"
#include "scene/ISceneEditor.h"
#include "scene/SceneText.h"
#include "scene/TEditCursor.h"
#include "scene/TEditorGrid.h"
#include "scene/TNode_Desc.h"
#include "scene/TNode_GFX.h"
#include "scene/TSceneFile.h"
#include "scene/TTypeRegistry.h"
#include "scene/TValueContainer.h"

TScene g_Scene;

TScene::TScene() = default;

TScene::~TScene()
{
    // Clear runs first; the progress node is in neither list, so it is released and deleted
    // separately.
    Clear();
    if (progressNode) {
        progressNode->Release();
        delete progressNode;
    }
}

void TScene::Setup() { Setup(g_TypeRegistry); }

void TScene::Setup(const TTypeRegistry& registry)
{
    if (editCursor_) {
        editCursor_->Reset();
    }
    IEditorWidgets* widgets = g_EditorWidgets;
    // For each node type, the panel is loaded under the dialog name IDD_NODEED and the property
    // container declares its properties; Declare runs even without a widget toolkit, and rollouts
    // are built only with one.
    for (int i = 0; i < registry.NodeDescCount(); ++i) {
        TNode_Desc* desc = registry.NodeDescAt(i);
        if (widgets) {
            widgets->LoadPanelFile(desc->GetPanelFile(), "IDD_NODEED");
        }
        if (TValueContainer* container = desc->GetValueContainer()) {
            container->Declare();
            if (widgets) {
                container->BuildRollouts(*widgets, desc->GetDialogId());
            }
        }
    }
    if (widgets) {
        // Modifier panels load after all node panels; each create-node button carries its type's
        // registry index i.
        for (int i = 0; i < registry.GfxDescCount(); ++i) {
            widgets->LoadPanelFile(registry.GfxDescAt(i)->GetPanelFile(), "IDD_NODEED");
        }
        for (int i = 0; i < registry.NodeDescCount(); ++i) {
            TNode_Desc* desc = registry.NodeDescAt(i);
            widgets->AddCreateNodeButton(desc->GetCategory(), desc->GetLabel(), i);
        }
    }
    // Setup leaves the lists empty; the progress node survives repeated Setup calls and is created
    // only the first time.
    Clear();
    if (!progressNode) {
        // No type of that name exists; a loading display is the saver's business.
        progressNode = registry.CreateNode("Loader");
    }
}

void TScene::Reset()
{
    // Stop comes before Clear so that every node and modifier gets OnSceneStop before it is
    // released.
    Stop();
    Clear();
    paused = false;
    showHelpers = false;
    view = {};
    savedView = {};
    folders.clear();
    folderIndex = 0;
    sceneFolder.clear();
    sceneFileName.clear();
    // Observer and editor are dropped only after Clear, which still needs the editor for Deselect
    // and OnSceneCleared.
    observer_ = nullptr;
    editor_ = nullptr;
}

void TScene::Clear()
{
    // The editor is told first, so it drops its own selection before the nodes it refers to are
    // freed.
    if (editor_) {
        editor_->Deselect();
    }
    // Selection flags and edit cursors are reset while the selected modifier and node still exist.
    if (selectedGfx) {
        selectedGfx->SetSelected(false);
        selectedGfx->SetEditCursor(nullptr);
    }
    if (selectedNode) {
        selectedNode->SetSelected(false);
        selectedNode->SetEditCursor(nullptr);
    }
    selectedNode = nullptr;
    selectedGfx = nullptr;

    // Each list is swapped into a local vector, so code run during Release sees empty scene lists
    // instead of nodes being freed.
    for (std::vector<TNode*>* list : {&controllersRoot.children, &objectsRoot.children}) {
        std::vector<TNode*> nodes;
        nodes.swap(*list);
        DeleteNodes(nodes);
    }
    if (editor_) {
        editor_->OnSceneCleared();
    }
}

void TScene::DeleteNodes(const std::vector<TNode*>& nodes)
{
    // Holds every freed address, modifiers and nodes alike, for the draw layers and groups to
    // match stale entries against.
    std::unordered_set<const void*> deleted;
    for (TNode* node : nodes) {
        // Modifier addresses are read while node->modifiers still lists them, before
        // ReleaseModifiers runs.
        for (TNode_GFX* modifier : node->modifiers) {
            deleted.insert(modifier);
        }
        node->ReleaseModifiers();
        node->Release();
        deleted.insert(node);
        delete node;
    }
    // Types unregister themselves in Release; whatever one forgot must not outlive it.
    int left = layers_.RemoveObjects(deleted) + groups_.RemoveNodes(deleted);
    // A nonzero count means a type left entries behind after Release; they are removed and the
    // count is only logged.
    if (left > 0) {
        g_Log.Write("Scene: %i draw or group entries of deleted nodes removed", left);
    }
}

HRESULT TScene::Load(const char* path, TSceneLoadReport* report)
{
    return TSceneFile::Load(*this, path, g_TypeRegistry, report);
}

HRESULT TScene::Save(const char* path) { return TSceneFile::Save(*this, path); }

std::vector<TNode*>& TScene::ListOf(const TNode* node)
{
    const TNode_Desc* desc = node->GetDesc();
    // Only a descriptor whose list kind is exactly "SceneController" selects the controllers list;
    // a node without a descriptor, or of any other kind, goes to objects.
    bool controller = desc && std::string(desc->GetListKind()) == "SceneController";
    return (controller ? controllersRoot : objectsRoot).children;
}

void TScene::AddNode(TNode* node)
{
    if (node) {
        ListOf(node).push_back(node);
    }
}

bool TScene::DeleteNode(TNode* node)
{
    if (!node) {
        return false;
    }
    // Only the list its type maps to is searched, so a node sitting in the other list yields
    // false.
    std::vector<TNode*>& list = ListOf(node);
    auto found = std::find(list.begin(), list.end(), node);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    // Both selections are dropped when the deleted node was the selected one, before its modifiers
    // are freed.
    if (selectedNode == node) {
        selectedNode = nullptr;
        selectedGfx = nullptr;
    }
    DeleteNodes({node});
    return true;
}

void TScene::Start()
{
    // The editor camera is saved so that Stop can put it back after a run moved it.
    savedView = view;
    playing_ = true;
    paused = false;
    for (std::vector<TNode*>* list : {&controllersRoot.children, &objectsRoot.children}) {
        // By index, as in Update, so nodes appended during OnSceneStart are started in the same
        // pass.
        for (size_t i = 0; i < list->size(); ++i) {
            TNode* node = (*list)[i];
            // The node starts before its visibility and activity take their start-up values, and
            // before its modifiers start.
            node->OnSceneStart();
            node->SetVisible(node->showOnStartUp);
            node->SetActive(node->activeOnStartUp);
            for (size_t m = 0; m < node->modifiers.size(); ++m) {
                node->modifiers[m]->OnSceneStart();
            }
        }
    }
}

void TScene::Stop()
{
    playing_ = false;
    paused = false;
    for (std::vector<TNode*>* list : {&controllersRoot.children, &objectsRoot.children}) {
        for (size_t i = 0; i < list->size(); ++i) {
            TNode* node = (*list)[i];
            // Every node ends visible and inactive whatever its start-up flags were, and this
            // happens before its OnSceneStop.
            node->SetVisible(true);
            node->SetActive(false);
            node->OnSceneStop();
            for (size_t m = 0; m < node->modifiers.size(); ++m) {
                node->modifiers[m]->OnSceneStop();
            }
        }
    }
    view = savedView;
}

void TScene::Update(float seconds)
{
    if (paused) {
        return;
    }
    // By index: a node's update may send commands that make other nodes append to the lists.
    for (std::vector<TNode*>* list : {&controllersRoot.children, &objectsRoot.children}) {
        for (size_t i = 0; i < list->size(); ++i) {
            TNode* node = (*list)[i];
            // A disabled node skips its own Update, but its modifiers still update.
            if (node->IsEnabled()) {
                node->Update(seconds);
            }
            for (size_t m = 0; m < node->modifiers.size(); ++m) {
                node->modifiers[m]->Update(seconds);
            }
        }
    }
}

bool TScene::DrawsNode(const TNode* node) const
{
    // hiddenByModifier hides even a visible node. While playing, a node is drawn only if it has no
    // descriptor or its descriptor answers DrawnWhilePlaying.
    if (!node->IsVisible() || node->hiddenByModifier) {
        return false;
    }
    if (playing_) {
        const TNode_Desc* desc = node->GetDesc();
        return !desc || desc->DrawnWhilePlaying();
    }
    return true;
}

void TScene::Render(bool withEditorExtras)
{
    // Grid, bounds box and editor extras appear only outside a run and only when requested; the
    // layers draw in either case.
    const bool editing = !playing_ && withEditorExtras;
    if (editing) {
        TEditorGrid::DrawGrid(g_VideoDevice);
        if (selectedNode && selectedNode->drawBounds) {
            TEditorGrid::DrawBox(g_VideoDevice, *selectedNode);
        }
    }
    // Drawing follows the order in which Layers() and each layer's entries yield them, not the
    // node lists.
    for (const auto& [key, layer] : layers_.Layers()) {
        for (const TDrawEntry& entry : layer.entries) {
            // An entry with gfxDraw is a modifier. It draws only when it has an owner and that
            // owner IsVisible; the owner's hiddenByModifier and the playing rule do not apply.
            if (entry.gfxDraw) {
                auto* modifier = static_cast<TNode_GFX*>(entry.object);
                if (modifier->owner && modifier->owner->IsVisible()) {
                    entry.gfxDraw(modifier);
                }
            } else {
                auto* node = static_cast<TNode*>(entry.object);
                if (DrawsNode(node)) {
                    entry.nodeDraw(node);
                }
            }
        }
    }
    if (editing && editor_) {
        editor_->DrawEditorExtras();
    }
}

void TScene::DrawObject(void* object, bool includeGfx)
{
    if (!object) {
        return;
    }
    for (const auto& [key, layer] : layers_.Layers()) {
        for (const TDrawEntry& entry : layer.entries) {
            if (entry.gfxDraw) {
                auto* modifier = static_cast<TNode_GFX*>(entry.object);
                // Modifiers are matched through their owner, and node entries by their own
                // address.
                if (includeGfx && modifier->owner == object && modifier->owner->IsVisible()) {
                    entry.gfxDraw(modifier);
                }
            } else if (entry.object == object) {
                auto* node = static_cast<TNode*>(entry.object);
                if (DrawsNode(node)) {
                    entry.nodeDraw(node);
                }
            }
        }
    }
}

void TScene::OnMouse(const float* pointer)
{
    // While playing, only controllers get the pointer, and object nodes never do; outside a run,
    // an installed editor takes all of it.
    if (playing_) {
        for (size_t i = 0; i < controllersRoot.children.size(); ++i) {
            controllersRoot.children[i]->OnMouse(pointer);
        }
        return;
    }
    if (editor_) {
        editor_->OnEditMouse(pointer);
        return;
    }
    // Without an editor, the selected modifier takes priority over the selected node, then follows
    // the edit cursor.
    if (selectedGfx) {
        selectedGfx->OnMouse(pointer);
        selectedGfx->FollowEditCursor();
    } else if (selectedNode) {
        selectedNode->OnMouse(pointer);
        selectedNode->FollowEditCursor();
    }
}

void TScene::OnKeys()
{
    if (playing_) {
        for (size_t i = 0; i < controllersRoot.children.size(); ++i) {
            controllersRoot.children[i]->OnKeys();
        }
        // Escape stops the run after the controllers have seen this frame's keys.
        if (g_Input.Key(DIK_ESCAPE, CInput::kPressed)) {
            Stop();
        }
        return;
    }
    if (editor_) {
        editor_->OnEditKeys();
        return;
    }
    if (selectedGfx) {
        selectedGfx->OnKeys();
    } else if (selectedNode) {
        selectedNode->OnKeys();
    }
}

TNode* TScene::FindNodeByName(const char* nodeName) const
{
    for (const std::vector<TNode*>* list : {&objectsRoot.children, &controllersRoot.children}) {
        for (TNode* node : *list) {
            if (scene::EqualsNoCase(node->GetName(), nodeName)) {
                return node;
            }
        }
    }
    return nullptr;
}

void TScene::SendCommand(const char* target, const char* command, const TCommandText* params, const TNode* sender)
{
    // A shared array of empty texts means receivers can always read kCommandParamCount entries.
    static const TCommandText kNoParams[kCommandParamCount] = {};
    if (!params) {
        params = kNoParams;
    }
    if (!target) {
        target = "";
    }
    if (!command) {
        command = "";
    }
    // A name match, ignoring case, delivers only to that one node, and the folder lookup is never
    // tried.
    if (TNode* node = FindNodeByName(target)) {
        if (observer_) {
            // The observer hears of the delivery before the node acts, with a single receiver.
            observer_->OnCommandSent(sender, target, command, params, &node, 1);
        }
        node->OnCommand(command, kCommandParamCount, params);
        return;
    }
    // Receivers are gathered first, so that a command that changes a node's folder cannot
    // change who else gets it.
    std::vector<TNode*> receivers;
    for (const std::vector<TNode*>* list : {&objectsRoot.children, &controllersRoot.children}) {
        for (TNode* node : *list) {
            if (scene::EqualsNoCase(node->GetTreePath(), target)) {
                receivers.push_back(node);
            }
        }
    }
    // The observer is called even when nothing matched: the count is 0 and data() comes from an
    // empty vector.
    if (observer_) {
        observer_->OnCommandSent(sender, target, command, params, receivers.data(), int(receivers.size()));
    }
    for (TNode* node : receivers) {
        node->OnCommand(command, kCommandParamCount, params);
    }
}

void TScene::BeginProgress()
{
    if (progressNode) {
        progressNode->OnSceneStart();
    }
}

void TScene::ReportProgress(int processed, int total)
{
    if (!progressNode) {
        return;
    }
    // A file may claim any count; the display only ever sees a fraction in 0..1.
    float fraction = total > 0 ? float(processed) / float(total) : 1.0f;
    // The fraction goes through Update's seconds argument, and Render follows at once instead of
    // waiting for a frame.
    progressNode->Update(fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction));
    progressNode->Render();
}

void TScene::EndProgress()
{
    if (progressNode) {
        progressNode->OnSceneStop();
    }
}
