/*
 * Implements the trigger node, which holds a list of target, command and parameter texts, saves
 * and loads them as "command" elements, and sends them through the scene after a countdown.
 * SetActive(true) reloads timer from TimeToSend. Update counts down only while the node is active
 * and the scene is playing, and when the timer drops below zero it deactivates the node and calls
 * Fire. Fire sends every command in list order, or one picked with platform::Rand when IsRND is
 * set. On the editor side, selectedCommand is the index shared by the panel list, the text fields,
 * AddCommand and DeleteSelectedCommand, with -1 meaning none.
 */
#include "nodes/logic/TNode_Triger.h"

#include <cstring>
#include <string>

#include "platform/MsvcRand.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Scene-file attribute names for the five parameters; ReadPanel and FillPanel pair them by index
// with kParamWidgets.
const char* const kParamNames[kCommandParamCount] = {"p1", "p2", "p3", "p4", "p5"};
const char* const kParamWidgets[kCommandParamCount] = {"IDTRG_P1", "IDTRG_P2", "IDTRG_P3", "IDTRG_P4", "IDTRG_P5"};

}  // namespace

TNode* TNode_Triger::Create() { return new TNode_Triger(); }

void TNode_Triger::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Triger&>(source);
    auto& to = static_cast<TNode_Triger&>(target);
    // selectedCommand is not copied, so the target keeps its own editor selection.
    to.commands = from.commands;
    to.TimeToSend = from.TimeToSend;
    to.timer = from.timer;
    to.IsRND = from.IsRND;
}

void TNode_Triger::Init() { g_Scene.JoinGroup(this, "Triger"); }

// Uses the same group name as Init, so the node leaves the group it joined.
void TNode_Triger::Release() { g_Scene.LeaveGroup(this, "Triger"); }

void TNode_Triger::SaveProperties(TSceneWriter& writer)
{
    writer.WriteFloat("TimeToSend", TimeToSend);
    for (const TrigerCommand& command : commands) {
        writer.BeginElement("command");
        writer.WriteText("Node", command.node);
        writer.WriteText("command", command.command);
        for (int i = 0; i < kCommandParamCount; ++i) {
            writer.WriteText(kParamNames[i], command.params[i]);
        }
        writer.EndElement("command");
    }
    writer.WriteBool("IsRND", IsRND);
}

void TNode_Triger::LoadProperties(const TSceneElement& properties)
{
    properties.ReadFloat("TimeToSend", TimeToSend);
    // Clearing first keeps a reload from adding to the old list, and resetting the selection keeps
    // it from pointing past the new list.
    commands.clear();
    selectedCommand = -1;
    for (TSceneElement element = properties.Child("command"); element; element = element.Next("command")) {
        TrigerCommand command;
        element.ReadText("Node", command.node);
        element.ReadText("command", command.command);
        for (int i = 0; i < kCommandParamCount; ++i) {
            element.ReadText(kParamNames[i], command.params[i]);
        }
        commands.push_back(command);
    }
    properties.ReadBool("IsRND", IsRND);
}

void TNode_Triger::SetActive(bool isActive)
{
    TNode::SetActive(isActive);
    if (isActive) {
        // Only activation reloads the timer; deactivating leaves it where it stopped.
        timer = TimeToSend;
    }
}

void TNode_Triger::Update(float seconds)
{
    TNode::Update(seconds);
    if (!IsActive() || !g_Scene.IsPlaying()) {
        return;
    }
    timer -= seconds;
    // The test is strictly below zero. With TimeToSend 0.5 and 0.25-second frames, the timer reads
    // 0.25, then 0, and the trigger fires only on the third frame at -0.25.
    if (timer < 0.0f) {
        timer = 0.0f;
        // Deactivating before Fire means a receiver that reactivates this trigger keeps it active
        // with a fresh timer, because nothing after Fire switches it off again.
        SetActive(false);
        Fire();
    }
}

void TNode_Triger::Fire()
{
    if (commands.empty()) {
        return;
    }
    if (IsRND) {
        const double count = double(commands.size());
        auto k = int(platform::Rand() * 0.000030518509 * count * 0.999);
        // Any index outside the list sends nothing rather than reading out of bounds.
        if (k >= 0 && size_t(k) < commands.size()) {
            Send(commands[size_t(k)]);
        }
        return;
    }
    // By index and re-checked, so that a receiver that changes this list cannot make us read
    // past its end.
    for (size_t i = 0; i < commands.size(); ++i) {
        Send(commands[i]);
    }
}

void TNode_Triger::Send(const TrigerCommand& command)
{
    // Sent from a copy: the texts must stay put while every receiver reads them.
    const TrigerCommand sent = command;
    g_Scene.SendCommand(sent.node, sent.command, sent.params, this);
}

int TNode_Triger::AddCommand()
{
    // The new command's texts are zero, so ListLabel shows it as "Not set" until a target is
    // typed.
    commands.emplace_back();
    selectedCommand = int32_t(commands.size()) - 1;
    return selectedCommand;
}

void TNode_Triger::DeleteSelectedCommand()
{
    if (selectedCommand >= 0 && size_t(selectedCommand) < commands.size()) {
        commands.erase(commands.begin() + selectedCommand);
    }
    // An out-of-range selection removes nothing and is only cleared.
    selectedCommand = -1;
}

const char* TNode_Triger::ListLabel(const TrigerCommand& command) { return command.node[0] ? command.node : "Not set"; }

// ---- editor panel --------------------------------------------------------------------------

void TNode_Triger::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_Triger::FillPanel()
{
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.ClearList("IDTRG_CList");
    for (const TrigerCommand& command : commands) {
        widgets.AddListItem("IDTRG_CList", ListLabel(command));
    }
    widgets.SetListSelection("IDTRG_CList", selectedCommand);
    // A static blank command gives empty fields when nothing is selected, so the panel never shows
    // a stale command.
    static const TrigerCommand kEmpty{};
    const bool hasSelection = selectedCommand >= 0 && size_t(selectedCommand) < commands.size();
    const TrigerCommand& shown = hasSelection ? commands[size_t(selectedCommand)] : kEmpty;
    widgets.SetText("IDTRG_Node", shown.node);
    widgets.SetText("IDTRG_Cmd", shown.command);
    for (int i = 0; i < kCommandParamCount; ++i) {
        widgets.SetText(kParamWidgets[i], shown.params[i]);
    }
    widgets.SetText("IDTRG_Delay", scene::FormatFloat(TimeToSend, 3).c_str());
    widgets.SetChecked("IDTRG_RND", IsRND);
}

void TNode_Triger::ReadPanel()
{
    IEditorWidgets& widgets = *g_EditorWidgets;
    if (selectedCommand >= 0 && size_t(selectedCommand) < commands.size()) {
        TrigerCommand& command = commands[size_t(selectedCommand)];
        scene::CopyText(command.node, widgets.GetText("IDTRG_Node").c_str());
        scene::CopyText(command.command, widgets.GetText("IDTRG_Cmd").c_str());
        for (int i = 0; i < kCommandParamCount; ++i) {
            scene::CopyText(command.params[i], widgets.GetText(kParamWidgets[i]).c_str());
        }
    }
    // The delay is read back on every panel event, whether or not a command is selected.
    TimeToSend = scene::PanelFloat(widgets.GetText("IDTRG_Delay"));
}

void TNode_Triger::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // What was typed belongs to the command that was selected when it was typed.
    ReadPanel();
    if (widgets.SelectionChanged("IDTRG_CList")) {
        int index = widgets.GetListSelection("IDTRG_CList");
        // A list index outside the command list is stored as -1, so later reads and deletes see no
        // selection.
        selectedCommand = (index >= 0 && size_t(index) < commands.size()) ? index : -1;
        FillPanel();
    } else if (widgets.ButtonPressed("IDTRG_Add")) {
        AddCommand();
        FillPanel();
    } else if (widgets.ButtonPressed("IDTRG_Del")) {
        DeleteSelectedCommand();
        FillPanel();
    } else if (widgets.ButtonPressed("IDTRG_RND")) {
        // Only one event is handled per call; a toggle does not refill the panel.
        IsRND = !IsRND;
    }
}
