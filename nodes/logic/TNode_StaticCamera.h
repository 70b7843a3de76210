#pragma once
// A fixed camera: the scene controller shows the scene through it for `time` seconds with its
// own horizontal field of view. Its position and rotation are the node's transform; the view
// angles are derived from the rotation. In the editor it can be looked through (F12).

#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_StaticCamera : public TNode {
public:
    static constexpr const char* kTypeName = "StaticCamera";
    static constexpr const char* kPanel = "IDD_StaticCamera";
    static constexpr int kDrawKey = 20;
    static constexpr int kPreviewKey = 0x58;  // F12

    // "time", then "FOV", both floats in "Properties".
    class TfTimeValueContainer : public TValueContainer {
    public:
        TfTimeValueContainer();

    protected:
        explicit TfTimeValueContainer(std::vector<TPropertyDecl> declarations);
    };
    class TfFOVValueContainer : public TfTimeValueContainer {
    public:
        TfFOVValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowPanel(bool show) override;
    void ShowEditCursor() override;
    void FollowEditCursor() override;

    // yaw and pitch from the direction the rotation turns +Z to.
    void UpdateViewAngles();
    // Publishes position and view angles into the scene camera.
    void PublishPose();

    float time = 3.0f;
    float FOV = 45.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    bool preview = false;
    float remaining = 0.0f;

private:
    static void Draw(TNode* node);
};
