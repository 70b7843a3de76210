#include "nodes/logic/TNode_DualTriger.h"

#include <string>

#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

TNode_DualTriger& Dual(TNode& node) { return static_cast<TNode_DualTriger&>(node); }

std::vector<TPropertyDecl> DualTrigerProperties()
{
    using D = TNode_DualTriger;
    return {
        {kPropertyText, "cmd1_name", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_name; }, D::kTextSize},
        {kPropertyText, "cmd1_p1", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_p[0]; }, D::kTextSize},
        {kPropertyText, "cmd1_p2", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_p[1]; }, D::kTextSize},
        {kPropertyText, "cmd1_p3", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_p[2]; }, D::kTextSize},
        {kPropertyText, "cmd1_p4", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_p[3]; }, D::kTextSize},
        {kPropertyText, "cmd1_p5", "Command 1", [](TNode& n) -> void* { return Dual(n).cmd1_p[4]; }, D::kTextSize},
        {kPropertyText, "cmd2_name", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_name; }, D::kTextSize},
        {kPropertyText, "cmd2_p1", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_p[0]; }, D::kTextSize},
        {kPropertyText, "cmd2_p2", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_p[1]; }, D::kTextSize},
        {kPropertyText, "cmd2_p3", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_p[2]; }, D::kTextSize},
        {kPropertyText, "cmd2_p4", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_p[3]; }, D::kTextSize},
        {kPropertyText, "cmd2_p5", "Command 2", [](TNode& n) -> void* { return Dual(n).cmd2_p[4]; }, D::kTextSize},
        {kPropertyFloat, "delay1", "Delay", [](TNode& n) -> void* { return &Dual(n).delay1; }},
        {kPropertyFloat, "delay2", "Delay", [](TNode& n) -> void* { return &Dual(n).delay2; }},
        {kPropertyBool, "CycleWork", "Work", [](TNode& n) -> void* { return &Dual(n).CycleWork; }},
    };
}

}  // namespace

TNode_DualTriger::TbCycleValueContainer::TbCycleValueContainer() : TValueContainer(DualTrigerProperties()) {}

TValueContainer& TNode_DualTriger::Container()
{
    static TbCycleValueContainer container;
    return container;
}

TNode* TNode_DualTriger::Create() { return new TNode_DualTriger(); }

void TNode_DualTriger::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_DualTriger&>(source);
    auto& to = static_cast<TNode_DualTriger&>(target);
    to.targets = from.targets;
    scene::CopyText(to.cmd1_name, from.cmd1_name);
    scene::CopyText(to.cmd2_name, from.cmd2_name);
    for (int i = 0; i < kCommandParamCount; ++i) {
        scene::CopyText(to.cmd1_p[i], from.cmd1_p[i]);
        scene::CopyText(to.cmd2_p[i], from.cmd2_p[i]);
    }
    to.delay1 = from.delay1;
    to.delay2 = from.delay2;
    // A copy that quietly went back to cycling, or to sending both at once, would not be a copy.
    to.CycleWork = from.CycleWork;
    to.SendBothCmd = from.SendBothCmd;
}

// Both trigger types share the one group.
void TNode_DualTriger::Init() { g_Scene.JoinGroup(this, "Triger"); }

void TNode_DualTriger::Release() { g_Scene.LeaveGroup(this, "Triger"); }

void TNode_DualTriger::SaveProperties(TSceneWriter& writer)
{
    for (const TargetName& target : targets) {
        writer.BeginElement("command");
        writer.WriteText("Node", target.data());
        writer.EndElement("command");
    }
    writer.WriteBool("SendBothCmd", SendBothCmd);
}

void TNode_DualTriger::LoadProperties(const TSceneElement& properties)
{
    targets.clear();
    selectedTarget = -1;
    for (TSceneElement element = properties.Child("command"); element; element = element.Next("command")) {
        TargetName target{};
        element.ReadText("Node", target.data(), target.size());
        targets.push_back(target);
    }
    properties.ReadBool("SendBothCmd", SendBothCmd);
}

void TNode_DualTriger::Restart()
{
    timer = delay1;
    currentTarget = 0;
    secondNext = 0;
}

void TNode_DualTriger::BuildSendBlocks()
{
    for (int i = 0; i < kCommandParamCount; ++i) {
        scene::CopyText(sendBlock1[i], cmd1_p[i]);
        scene::CopyText(sendBlock2[i], cmd2_p[i]);
    }
}

void TNode_DualTriger::OnSceneStart()
{
    Restart();
    BuildSendBlocks();
}

void TNode_DualTriger::SetActive(bool isActive)
{
    TNode::SetActive(isActive);
    // A cycling trigger that is switched on again goes on where it stopped.
    if (isActive && !CycleWork) {
        Restart();
    }
}

void TNode_DualTriger::Update(float seconds)
{
    TNode::Update(seconds);
    if (!IsActive() || !g_Scene.IsPlaying()) {
        return;
    }
    timer -= seconds;
    if (timer < 0.0f) {
        timer = 0.0f;
        Fire();
    }
}

void TNode_DualTriger::Send(int targetIndex, const char* command, const TCommandText* block)
{
    // Sent from copies: the editor may change the list while receivers run.
    const TargetName target = targets[size_t(targetIndex)];
    TCommandText params[kCommandParamCount];
    for (int i = 0; i < kCommandParamCount; ++i) {
        scene::CopyText(params[i], block[i]);
    }
    const std::string commandName = command;
    g_Scene.SendCommand(target.data(), commandName.c_str(), params, this);
}

void TNode_DualTriger::Fire()
{
    const auto count = int32_t(targets.size());
    if (count == 0) {
        return;
    }
    // The list may have shrunk in the editor since the last step.
    if (currentTarget < 0 || currentTarget >= count) {
        currentTarget = 0;
    }
    if (SendBothCmd && count >= 2) {
        const int32_t neighbour = currentTarget + 1 < count ? currentTarget + 1 : 0;
        Send(currentTarget, cmd1_name, sendBlock1);
        Send(neighbour, cmd2_name, sendBlock2);
    } else {
        const bool secondWasNext = secondNext != 0;
        if (secondWasNext) {
            Send(currentTarget, cmd2_name, sendBlock2);
        } else {
            Send(currentTarget, cmd1_name, sendBlock1);
        }
        secondNext = secondWasNext ? 0 : 1;
        if (!secondWasNext) {
            timer = delay2;
            return;
        }
    }
    timer = delay1;
    currentTarget += 1;
    if (currentTarget >= int32_t(targets.size())) {
        currentTarget = 0;
        if (!CycleWork) {
            SetActive(false);
        }
    }
}

int TNode_DualTriger::AddTarget()
{
    targets.push_back(TargetName{});
    selectedTarget = int32_t(targets.size()) - 1;
    return selectedTarget;
}

void TNode_DualTriger::DeleteSelectedTarget()
{
    if (selectedTarget >= 0 && size_t(selectedTarget) < targets.size()) {
        targets.erase(targets.begin() + selectedTarget);
    }
    selectedTarget = -1;
}

const char* TNode_DualTriger::ListLabel(const TargetName& target) { return target[0] ? target.data() : "Not set"; }

// ---- editor panel --------------------------------------------------------------------------

void TNode_DualTriger::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        FillPanel();
    }
}

void TNode_DualTriger::FillPanel()
{
    IEditorWidgets& widgets = *g_EditorWidgets;
    widgets.ClearList("IDDTRG_CList");
    for (const TargetName& target : targets) {
        widgets.AddListItem("IDDTRG_CList", ListLabel(target));
    }
    widgets.SetListSelection("IDDTRG_CList", selectedTarget);
    const bool hasSelection = selectedTarget >= 0 && size_t(selectedTarget) < targets.size();
    widgets.SetText("IDDTRG_Node", hasSelection ? targets[size_t(selectedTarget)].data() : "");
    widgets.SetChecked("IDDTRG_SendBoth", SendBothCmd);
}

void TNode_DualTriger::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    if (selectedTarget >= 0 && size_t(selectedTarget) < targets.size()) {
        TargetName& target = targets[size_t(selectedTarget)];
        scene::CopyText(target.data(), target.size(), widgets.GetText("IDDTRG_Node").c_str());
    }
    if (widgets.SelectionChanged("IDDTRG_CList")) {
        int index = widgets.GetListSelection("IDDTRG_CList");
        selectedTarget = (index >= 0 && size_t(index) < targets.size()) ? index : -1;
        FillPanel();
    } else if (widgets.ButtonPressed("IDDTRG_Add")) {
        AddTarget();
        FillPanel();
    } else if (widgets.ButtonPressed("IDdTRG_Del")) {
        DeleteSelectedTarget();
        FillPanel();
    } else if (widgets.ButtonPressed("IDDTRG_SendBoth")) {
        SendBothCmd = !SendBothCmd;
    }
}
