#pragma once
// A trigger: once activated, it waits TimeToSend seconds of play and then sends its commands
// (all of them, or one picked at random) to other nodes, once per activation.

#include <vector>

#include "scene/TNode.h"

struct TrigerCommand {
    char node[64] = {};  // target: a node name or a folder path
    char command[kCommandTextSize] = {};
    TCommandText params[kCommandParamCount] = {};
};

class TNode_Triger : public TNode {
public:
    static constexpr const char* kTypeName = "Triger";
    static constexpr const char* kPanel = "IDD_Triger";

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void SetActive(bool active) override;
    void OnPanelEvent() override;
    void ShowPanel(bool show) override;
    void Release() override;
    // Sends the commands now.
    virtual void Fire();

    // ---- editing ------------------------------------------------------------------------
    // Appends an empty command and selects it; returns its index.
    int AddCommand();
    // Removes the selected command; afterwards none is selected.
    void DeleteSelectedCommand();
    // How the panel's list shows a command: its target, or "Not set".
    static const char* ListLabel(const TrigerCommand& command);

    std::vector<TrigerCommand> commands;
    int32_t selectedCommand = -1;
    float TimeToSend = 0.0f;
    float timer = 0.0f;
    bool IsRND = false;

private:
    void Send(const TrigerCommand& command);
    void FillPanel();
    void ReadPanel();
};
