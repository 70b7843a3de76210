#pragma once
// The state machine that sequences a model's clips. Each anim node plays one clip, looped or
// once; a one-shot node follows its default link when its clip ends, and command links are
// followed when a named command reaches the model. Logic nodes forward at once to one of their
// own links (the first, or a random one). Changing node blends from the last pose over the
// link's blend time. Timed events call the listeners registered under their command name.

#include <memory>
#include <string>
#include <vector>

#include "anim/TAnimClip.h"
#include "media/mesh/IMeshAnimation.h"

struct AnimLink {
    std::string command;   // at most 63 characters
    std::string AnimNode;  // target node name
    float BlendTime = 0.2f;
};

struct AnimEvent {
    static constexpr int kParameterCount = 7;
    static constexpr int kParameterSize = 32;

    float time = 0.0f;  // seconds from the start of the node's clip
    char command[32] = {};
    char parameters[kParameterCount][kParameterSize] = {};  // p1..p7, one contiguous block
    bool fired = false;
};

struct AnimNode {
    std::string Name;  // at most 63 characters
    bool Looped = false;
    int32_t StartFrame = 0;
    int32_t EndFrame = 0;
    int32_t DefLink = -1;
    int32_t AnimSequence = 0;
    bool LogicNode = false;
    bool RNDLinkMove = false;
    std::vector<AnimLink> links;
    std::vector<AnimEvent> events;
};

// Called with the event's p1..p7 block (count 7).
using TAnimCallback = void (*)(void* context, const char (*parameters)[AnimEvent::kParameterSize], int count);

struct AnimListener {
    void* context = nullptr;
    std::string name;
    TAnimCallback callback = nullptr;
};

struct AnimBone {
    std::string name;
    int32_t link = -1;
    Matrix base[2] = {Matrix::Identity(), Matrix::Identity()};  // bind, inverse bind
    Matrix local = Matrix::Identity();
    Matrix current = Matrix::Identity();
    Matrix blendFrom = Matrix::Identity();
};

class TAnimGraph : public IMeshAnimation {
public:
    TAnimGraph() = default;
    ~TAnimGraph() override;
    TAnimGraph(const TAnimGraph&) = delete;
    TAnimGraph& operator=(const TAnimGraph&) = delete;

    // Builds the graph from project-file text. False, leaving the graph empty, when the text
    // is not XML or has no "AnimGraph" root.
    bool Load(const std::string& text);
    void AddListener(void* context, TAnimCallback callback, const std::string& name);
    void Reset();
    void Update(float seconds);
    bool ProcessCommand(const std::string& name);
    AnimNode* FindNode(const std::string& name);
    // The clip of the current node, null when there is none.
    TAnimClip* CurrentClip() const;

    // IMeshAnimation
    void AttachBones(const TEMDMesh& mesh) override;
    void AdjustTechnique(std::string& technique) override;
    void ComputePose() override;
    int BoneCount() const override { return int(bones_.size()); }
    const Matrix& BoneMatrix(int bone) const override { return bones_[size_t(bone)].current; }
    int FindObject(const std::string& name) override;
    Vec3 SamplePosition(int object, int part) override;

    // Base matrices for the first min(own, count) bones.
    void AttachBones(const Matrix* binds, const Matrix* inverseBinds, int count);

    // ---- inspection ----------------------------------------------------------------------
    const std::vector<AnimBone>& Bones() const { return bones_; }
    const std::vector<AnimNode>& Nodes() const { return nodes_; }
    int ClipCount() const { return int(clips_.size()); }
    const TAnimClip* Clip(int index) const { return clips_[size_t(index)].get(); }
    const AnimNode* StartNode() const { return start_; }
    const AnimNode* CurrentNode() const { return current_; }
    const AnimNode* PreviousNode() const { return previous_; }
    int Time() const { return time_; }
    float BlendDuration() const { return blendDuration_; }
    float BlendRemaining() const { return blendRemaining_; }
    bool Started() const { return started_; }

private:
    void Clear();
    void SetNode(AnimNode* node, float blend);
    TAnimClip* ClipOf(const AnimNode* node) const;
    void LoadSkeleton(ByteSpan bytes);

    std::vector<AnimBone> bones_;
    std::vector<AnimListener> listeners_;
    std::vector<std::unique_ptr<TAnimClip>> clips_;
    std::vector<AnimNode> nodes_;
    AnimNode* start_ = nullptr;
    AnimNode* current_ = nullptr;
    AnimNode* previous_ = nullptr;
    int32_t time_ = 0;
    int32_t previousTime_ = 0;
    float blendDuration_ = 0.0f;
    float blendRemaining_ = 0.0f;
    bool started_ = false;
};
