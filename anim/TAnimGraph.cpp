/*
 * Builds an animation state machine from XML project text and runs it per model. Load parses nodes
 * and clip sequences, loads each clip through g_AnimGraphCache and takes the skeleton from the
 * first skeletal clip read; Reset then starts at the start node. Update advances the time, fires
 * due events to listeners and follows default links when a one-shot clip ends, while
 * ProcessCommand jumps along command links; ComputePose samples the current clip into bone
 * matrices, blending from the pose captured at the last node change. Node pointers point into
 * nodes_, so nodes_ must not change size after Load.
 */
#include "anim/TAnimGraph.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "anim/CAnimGraphCache.h"
#include "anim/TEFAAnimClip.h"
#include "anim/TESAAnimClip.h"
#include "app/CLog.h"
#include "media/archive/MediaFiles.h"
#include "media/mesh/TEMDMesh.h"
#include "platform/MsvcRand.h"

namespace {

constexpr double kRandScale = 0.000030518509;  // 1 / 32767

const char* Value(const tinyxml2::XMLElement* parent, const char* name)
{
    // Values live in the "val" attribute of a named child element; null when the child or the
    // attribute is missing, so the Read helpers then leave their output unchanged.
    const tinyxml2::XMLElement* element = parent->FirstChildElement(name);
    return element ? element->Attribute("val") : nullptr;
}

void ReadText(const tinyxml2::XMLElement* parent, const char* name, std::string& out, size_t capacity)
{
    if (const char* value = Value(parent, name)) {
        // Keeps at most capacity - 1 characters, e.g. 63 for the 64 used by node names.
        out.assign(value, strnlen(value, capacity - 1));
    }
}

void ReadText(const tinyxml2::XMLElement* parent, const char* name, char* out, size_t capacity)
{
    if (const char* value = Value(parent, name)) {
        size_t length = strnlen(value, capacity - 1);
        std::memcpy(out, value, length);
        // The terminator goes at most at index capacity - 1, inside a buffer of capacity bytes.
        out[length] = 0;
    }
}

void ReadInt(const tinyxml2::XMLElement* parent, const char* name, int32_t& out)
{
    if (const char* value = Value(parent, name)) {
        // Text that is not a number reads as 0, not as the default.
        out = int32_t(std::strtol(value, nullptr, 10));
    }
}

void ReadFloat(const tinyxml2::XMLElement* parent, const char* name, float& out)
{
    if (const char* value = Value(parent, name)) {
        out = std::strtof(value, nullptr);
    }
}

// The editor writes "0" and "1"; only "1" is true.
void ReadBool(const tinyxml2::XMLElement* parent, const char* name, bool& out)
{
    if (const char* value = Value(parent, name)) {
        out = std::strcmp(value, "1") == 0;
    }
}

// Names compare without regard to letter case everywhere in the graph.
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

TAnimGraph::~TAnimGraph() = default;

void TAnimGraph::Clear()
{
    bones_.clear();
    clips_.clear();
    nodes_.clear();
    start_ = current_ = previous_ = nullptr;
    time_ = previousTime_ = 0;
    blendDuration_ = blendRemaining_ = 0.0f;
    started_ = false;
}

bool TAnimGraph::Load(const std::string& text)
{
    // Clearing first means a failed parse leaves an empty graph; listeners are kept.
    Clear();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        g_Log.Write("Animation graph: the project is not XML (%s)", document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("AnimGraph");
    if (!root) {
        g_Log.Write("Animation graph: the project has no AnimGraph element");
        return false;
    }
    std::string startName;
    ReadText(root, "StartNode", startName, 64);

    for (const tinyxml2::XMLElement* e = root->FirstChildElement("AnimNode"); e;
         e = e->NextSiblingElement("AnimNode")) {
        AnimNode node;
        ReadText(e, "Name", node.Name, 64);
        ReadInt(e, "DefLink", node.DefLink);
        ReadInt(e, "StartFrame", node.StartFrame);
        ReadInt(e, "EndFrame", node.EndFrame);
        ReadInt(e, "AnimSequence", node.AnimSequence);
        ReadBool(e, "Looped", node.Looped);
        ReadBool(e, "LogicNode", node.LogicNode);
        ReadBool(e, "RNDLinkMove", node.RNDLinkMove);
        for (const tinyxml2::XMLElement* l = e->FirstChildElement("AnimLink"); l;
             l = l->NextSiblingElement("AnimLink")) {
            AnimLink link;
            ReadText(l, "command", link.command, 64);
            ReadText(l, "AnimNode", link.AnimNode, 64);
            ReadFloat(l, "BlendTime", link.BlendTime);
            node.links.push_back(std::move(link));
        }
        for (const tinyxml2::XMLElement* v = e->FirstChildElement("Event"); v; v = v->NextSiblingElement("Event")) {
            AnimEvent event;
            ReadText(v, "command", event.command, sizeof event.command);
            ReadFloat(v, "time", event.time);
            static const char* const kNames[AnimEvent::kParameterCount] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7"};
            for (int p = 0; p < AnimEvent::kParameterCount; ++p) {
                ReadText(v, kNames[p], event.parameters[p], AnimEvent::kParameterSize);
            }
            node.events.push_back(event);
        }
        // A node with links but no DefLink follows its first link by default.
        if (!node.links.empty() && node.DefLink == -1) {
            node.DefLink = 0;
        }
        nodes_.push_back(std::move(node));
    }

    for (const tinyxml2::XMLElement* e = root->FirstChildElement("AnimSequence"); e;
         e = e->NextSiblingElement("AnimSequence")) {
        std::string name, path;
        ReadText(e, "Name", name, 128);
        ReadText(e, "Path", path, 128);
        // The clip type comes from the file extension alone; any other extension takes no slot in
        // clips_.
        std::string extension = ExtensionOf(path + name);
        std::unique_ptr<TAnimClip> clip;
        bool skeletal = strcasecmp(extension.c_str(), "ESA") == 0;
        if (skeletal) {
            clip = std::make_unique<TESAAnimClip>();
        } else if (strcasecmp(extension.c_str(), "EFA") == 0) {
            clip = std::make_unique<TEFAAnimClip>();
        } else {
            g_Log.Write("Animation graph: %s%s is not an animation clip, skipped", path.c_str(), name.c_str());
            continue;
        }
        std::string bytes;
        if (g_AnimGraphCache.ReadClip(path, name, bytes)) {
            // The first skeletal clip that can be read supplies the bone list; every clip is then
            // sampled with the same bone indices.
            if (skeletal && bones_.empty()) {
                LoadSkeleton(BytesOf(bytes));
            }
            clip->Load(name, path, BytesOf(bytes));
        } else {
            // Left unloaded: it samples as identity and keeps its place in the list.
            clip->Load(name, path, ByteSpan{});
        }
        clips_.push_back(std::move(clip));
    }

    // An unknown or empty StartNode falls back to the first node.
    start_ = FindNode(startName);
    if (!start_ && !nodes_.empty()) {
        start_ = &nodes_[0];
    }
    current_ = start_;
    Reset();
    return true;
}

void TAnimGraph::LoadSkeleton(ByteSpan bytes)
{
    Parsed<std::vector<TESABoneHeader>> read = TESAAnimClip::ReadSkeleton(bytes);
    if (!read) {
        return;  // the clip's own load says why
    }
    std::vector<TESABoneHeader>& headers = *read;
    bones_.resize(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        bones_[i].name = std::move(headers[i].name);
        bones_[i].link = headers[i].link;
    }
}

void TAnimGraph::AddListener(void* context, TAnimCallback callback, const std::string& name)
{
    // A name already registered (letter case ignored) is not added again, so the first callback
    // wins; names keep at most 31 characters.
    for (const AnimListener& listener : listeners_) {
        if (SameName(listener.name, name)) {
            return;
        }
    }
    listeners_.push_back(AnimListener{context, name.substr(0, 31), callback});
}

AnimNode* TAnimGraph::FindNode(const std::string& name)
{
    for (AnimNode& node : nodes_) {
        if (SameName(node.Name, name)) {
            return &node;
        }
    }
    return nullptr;
}

TAnimClip* TAnimGraph::ClipOf(const AnimNode* node) const
{
    // AnimSequence indexes clips_; an out-of-range index means the node has no clip.
    if (!node || node->AnimSequence < 0 || node->AnimSequence >= int(clips_.size())) {
        return nullptr;
    }
    return clips_[size_t(node->AnimSequence)].get();
}

TAnimClip* TAnimGraph::CurrentClip() const { return ClipOf(current_); }

void TAnimGraph::SetNode(AnimNode* node, float blend)
{
    // The outgoing node and time are kept, and each bone's current matrix becomes the pose the
    // blend starts from.
    previous_ = current_;
    previousTime_ = time_;
    blendDuration_ = blendRemaining_ = blend;
    current_ = node;
    time_ = 0;
    for (AnimBone& bone : bones_) {
        bone.blendFrom = bone.current;
    }
    // The new node's events are rearmed so they fire again on this visit.
    for (AnimEvent& event : node->events) {
        event.fired = false;
    }
}

void TAnimGraph::Reset()
{
    if (!start_) {
        return;
    }
    SetNode(start_, 0.0f);
    const TAnimClip* clip = ClipOf(start_);
    if (start_->Looped && clip) {
        // A looped start node begins at a random point in its clip; with the scale near 1/32767 a
        // draw of 16384 in a 1000 ms clip gives about 500.
        time_ = int32_t(platform::Rand() * kRandScale * clip->Length());
    } else {
        time_ = 0;
    }
    // Cleared so the first default-link move after a reset is made without blending.
    started_ = false;
}

void TAnimGraph::Update(float seconds)
{
    if (!current_) {
        return;
    }
    if (blendRemaining_ > 0.0f) {
        blendRemaining_ -= seconds;
        if (blendRemaining_ < 0.0f) {
            blendRemaining_ = 0.0f;
        }
    }
    // Seconds become whole milliseconds, truncated: 0.0166 s adds 16.
    time_ += int32_t(seconds * 1000.0f);

    // A listener may send a command that moves the graph; the node being played is kept.
    AnimNode* playing = current_;
    for (size_t i = 0; i < playing->events.size(); ++i) {
        AnimEvent& event = playing->events[i];
        // An event fires once its time in milliseconds is strictly behind the clip time, e.g. an
        // event at 0.5 s fires on the first update that takes the time past 500.
        if (event.time * 1000.0f < float(time_) && !event.fired) {
            for (const AnimListener& listener : listeners_) {
                if (strcasecmp(listener.name.c_str(), event.command) == 0 && listener.callback) {
                    listener.callback(listener.context, event.parameters, AnimEvent::kParameterCount);
                }
            }
            event.fired = true;
        }
    }
    // A callback moved the graph; the rest is skipped so the new node starts at time 0 without
    // wrapping or following links.
    if (current_ != playing) {
        return;
    }

    const TAnimClip* clip = ClipOf(current_);
    int32_t length = clip ? clip->Length() : 0;
    if (time_ <= length) {
        return;
    }
    // Wrapping by whole clip lengths; a clip without length would never leave the loop.
    time_ = length > 0 ? (time_ - 1) % length + 1 : 0;
    if (current_->Looped) {
        // A looped node rearms its events each time it wraps.
        for (AnimEvent& event : current_->events) {
            event.fired = false;
        }
        return;
    }
    // A default link that names no link of the node is treated like none.
    if (current_->DefLink < 0 || current_->DefLink >= int(current_->links.size())) {
        return;
    }
    const AnimLink& link = current_->links[size_t(current_->DefLink)];
    AnimNode* next = FindNode(link.AnimNode);
    // A logic node is never played; it forwards at once to its first link or, with RNDLinkMove, a
    // random one, and a logic node without links stops the move.
    if (next && next->LogicNode) {
        AnimNode* logic = next;
        next = nullptr;
        if (!logic->links.empty()) {
            size_t index = 0;
            if (logic->RNDLinkMove) {
                // With the scale near 1/32767 a draw times the scale is at most about 1; the 0.999
                // keeps the index below the link count, so three links give at most 2.997, index
                // 2.
                index = size_t(platform::Rand() * kRandScale * double(logic->links.size()) * 0.999);
            }
            next = FindNode(logic->links[index].AnimNode);
        }
    }
    if (!next) {
        return;
    }
    // Zeroed before SetNode, so the saved previousTime_ is 0 here.
    time_ = 0;
    // Only the first move after Reset skips the link's blend time.
    if (started_) {
        SetNode(next, link.BlendTime);
    } else {
        blendRemaining_ = 0.0f;
        started_ = true;
        SetNode(next, 0.0f);
    }
}

bool TAnimGraph::ProcessCommand(const std::string& name)
{
    if (!current_) {
        return false;
    }
    AnimNode* from = current_;
    // Links are checked in order; for each, its own command is tried before the commands of a
    // logic node it points to, so an earlier link's logic node can win over a later direct link.
    for (const AnimLink& link : from->links) {
        AnimNode* target = FindNode(link.AnimNode);
        if (SameName(link.command, name)) {
            if (target) {
                SetNode(target, link.BlendTime);
            }
            // A matching command counts as handled even when its target node is not found; the
            // graph then stays put.
            return true;
        }
        if (target && target->LogicNode) {
            for (const AnimLink& inner : target->links) {
                if (SameName(inner.command, name)) {
                    if (AnimNode* innerTarget = FindNode(inner.AnimNode)) {
                        SetNode(innerTarget, inner.BlendTime);
                    }
                    return true;
                }
            }
        }
    }
    return false;
}

void TAnimGraph::AttachBones(const Matrix* binds, const Matrix* inverseBinds, int count)
{
    // Only the first min(count, bones) entries are copied; extra bones keep their base matrices.
    int n = count < int(bones_.size()) ? count : int(bones_.size());
    for (int i = 0; i < n; ++i) {
        bones_[size_t(i)].base[0] = binds[i];
        bones_[size_t(i)].base[1] = inverseBinds[i];
    }
}

void TAnimGraph::AttachBones(const TEMDMesh& mesh)
{
    const std::vector<TEmdBone>& meshBones = mesh.Bones();
    int n = int(meshBones.size()) < int(bones_.size()) ? int(meshBones.size()) : int(bones_.size());
    for (int i = 0; i < n; ++i) {
        bones_[size_t(i)].base[0] = meshBones[size_t(i)].bind;
        bones_[size_t(i)].base[1] = meshBones[size_t(i)].inverseBind;
    }
}

void TAnimGraph::AdjustTechnique(std::string& technique)
{
    if (const TAnimClip* clip = CurrentClip()) {
        clip->AdjustTechnique(technique);
    }
}

void TAnimGraph::ComputePose()
{
    if (!current_) {
        return;
    }
    const TAnimClip* clip = CurrentClip();
    // The blend weight falls from 1 at a node change to 0 when the blend ends: 0.1 s left of 0.2
    // gives 0.5, halfway between the old pose and the new.
    float f = blendRemaining_ > 0.0f && blendDuration_ > 0.0f ? blendRemaining_ / blendDuration_ : 0.0f;
    for (size_t b = 0; b < bones_.size(); ++b) {
        AnimBone& bone = bones_[b];
        Matrix sample = Matrix::Identity();
        if (clip) {
            clip->SampleBone(sample, float(time_), int(b));
        }
        bone.local = sample;
        // The pose is the inverse bind matrix multiplied with the clip's sample; without a clip
        // the sample stays identity.
        bone.current = MatrixMultiply(bone.base[1], sample);
        if (f > 0.0f) {
            Vec3 scale0, scale1, t0, t1;
            Quaternion q0, q1;
            MatrixDecompose(bone.blendFrom, scale0, q0, t0);
            MatrixDecompose(bone.current, scale1, q1, t1);
            // Slerp from the new rotation toward the saved one by f, so f = 1 reproduces
            // blendFrom; only rotation and translation are blended and the result carries no
            // scale.
            Quaternion q = QuaternionSlerp(q1, q0, f);
            Vec3 t = t1 + (t0 - t1) * f;
            bone.current = MatrixRotationQuaternion(q);
            bone.current(3, 0) = t.x;
            bone.current(3, 1) = t.y;
            bone.current(3, 2) = t.z;
        }
    }
}

int TAnimGraph::FindObject(const std::string& name)
{
    // Object lookups and positions come from the current node's clip at the graph time; without
    // one the results are -1 and the zero vector.
    const TAnimClip* clip = CurrentClip();
    return clip ? clip->FindObject(name) : -1;
}

Vec3 TAnimGraph::SamplePosition(int object, int part)
{
    Vec3 out{0.0f, 0.0f, 0.0f};
    if (const TAnimClip* clip = CurrentClip()) {
        clip->SamplePosition(out, float(time_), object, part);
    }
    return out;
}
