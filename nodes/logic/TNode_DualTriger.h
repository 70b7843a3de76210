#pragma once
// A dual trigger walks a list of target nodes and hands each a pair of commands: the first,
// then delay2 seconds later the second, then delay1 seconds later the next target's turn; or,
// with SendBothCmd, the first command to one target and the second to its neighbour at once,
// every delay1 seconds. Once through the list, or round and round with CycleWork.

#include <array>
#include <vector>

#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_DualTriger : public TNode {
public:
    static constexpr const char* kTypeName = "DualTriger";
    static constexpr const char* kPanel = "IDD_DualTriger";
    static constexpr int kTextSize = 256;
    static constexpr int kTargetSize = 64;

    using TargetName = std::array<char, kTargetSize>;

    // The generic properties: both commands with their parameters, the delays, CycleWork.
    class TbCycleValueContainer : public TValueContainer {
    public:
        TbCycleValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Init() override;
    void Update(float seconds) override;
    void SetActive(bool active) override;
    void OnSceneStart() override;
    void OnPanelEvent() override;
    void ShowPanel(bool show) override;
    void Release() override;
    virtual void Fire();

    // ---- editing ------------------------------------------------------------------------
    int AddTarget();
    void DeleteSelectedTarget();
    static const char* ListLabel(const TargetName& target);

    char cmd1_name[kTextSize] = {};
    char cmd1_p[kCommandParamCount][kTextSize] = {};
    char cmd2_name[kTextSize] = {};
    char cmd2_p[kCommandParamCount][kTextSize] = {};
    float delay1 = 1.0f;
    float delay2 = 1.0f;
    bool CycleWork = true;
    TCommandText sendBlock1[kCommandParamCount] = {};
    TCommandText sendBlock2[kCommandParamCount] = {};
    std::vector<TargetName> targets;
    int32_t selectedTarget = -1;
    float timer = 0.0f;
    int32_t currentTarget = 0;
    int32_t secondNext = 0;
    bool SendBothCmd = true;

private:
    void Restart();
    void BuildSendBlocks();
    void Send(int targetIndex, const char* command, const TCommandText* block);
    void FillPanel();
};
