/*
 * Sets up the "Glow" post-process chain with its stages and parameters, and keeps that chain's
 * state in step with the node. Each Update passes the three property values to the chain, kept
 * within limits. SetActive and Release decide whether the chain is switched on. The node's
 * editable properties come from a container whose three declarations reach into the node through
 * lambdas.
 */
#include "nodes/objects/TNode_PostEff_Glow.h"

#include <algorithm>
#include <cmath>

#include "media/effect/CPostProcessFilters.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"

namespace {

TNode_PostEff_Glow& Glow(TNode& node) { return static_cast<TNode_PostEff_Glow&>(node); }

std::vector<TPropertyDecl> GlowProperties()
{
    return {
        {kPropertyFloat, "Luminance", "properties", [](TNode& n) -> void* { return &Glow(n).Luminance; }},
        {kPropertyFloat, "WhiteCutoff", "properties", [](TNode& n) -> void* { return &Glow(n).WhiteCutoff; }},
        {kPropertyFloat, "power", "properties", [](TNode& n) -> void* { return &Glow(n).power; }},
    };
}

// A parameter as the chain may have it: finite and at least `low`.
float Kept(float value, float low) { return std::isfinite(value) ? std::max(value, low) : low; }

}  // namespace

TNode_PostEff_Glow::TfPowerValueContainer::TfPowerValueContainer() : TValueContainer(GlowProperties()) {}

TValueContainer& TNode_PostEff_Glow::Container()
{
    // A function-local static: it is built on first use, and every Glow node shares it.
    static TfPowerValueContainer container;
    return container;
}

TNode* TNode_PostEff_Glow::Create() { return new TNode_PostEff_Glow(); }

void TNode_PostEff_Glow::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_PostEff_Glow&>(source);
    auto& to = static_cast<TNode_PostEff_Glow&>(target);
    to.Luminance = from.Luminance;
    to.WhiteCutoff = from.WhiteCutoff;
    to.power = from.power;
}

void TNode_PostEff_Glow::Init()
{
    // Defaults are set before AddParameter, so the chain starts from these values.
    Luminance = 0.08f;
    WhiteCutoff = 0.4f;
    power = 0.25f;
    g_PostProcess.DefineChain(kChain);
    for (const char* stage : {"DownFilter", "Glow", "Bloom", "Bloom", "Bloom", "Bloom", "Screen"}) {
        g_PostProcess.AddStage(stage);
    }
    g_PostProcess.AddParameter("fLuminance", Luminance);
    g_PostProcess.AddParameter("fWhiteCutoff", WhiteCutoff);
    g_PostProcess.AddParameter("fPower", power);
    g_PostProcess.EnableChain(kChain, true);
    // Joining the group lets Release count the Glow nodes that remain.
    g_Scene.JoinGroup(this, kTypeName);
}

void TNode_PostEff_Glow::Update(float seconds)
{
    TNode::Update(seconds);
    // Kept turns a non-finite value into the lower limit and raises anything below it, e.g. a
    // WhiteCutoff of 0 reaches the chain as 0.01. Power is only checked for being finite; a
    // negative power passes through.
    g_PostProcess.SetParameter(kChain, "fLuminance", Kept(Luminance, kMinLuminance));
    g_PostProcess.SetParameter(kChain, "fWhiteCutoff", Kept(WhiteCutoff, kMinWhiteCutoff));
    g_PostProcess.SetParameter(kChain, "fPower", std::isfinite(power) ? power : 0.0f);
}

void TNode_PostEff_Glow::SetActive(bool on)
{
    // Only during play does `on` count; in the editor the chain is forced on and `active` is left
    // unchanged.
    if (g_Scene.IsPlaying()) {
        active = on;
        g_PostProcess.EnableChain(kChain, on);
    } else {
        g_PostProcess.EnableChain(kChain, true);
    }
}

void TNode_PostEff_Glow::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }

void TNode_PostEff_Glow::Release()
{
    g_Scene.LeaveGroup(this, kTypeName);
    // The chain is shared: it goes off with the last Glow node, not with any one of them.
    const TTypeGroup* others = g_Scene.GetGroup(kTypeName);
    if (!others || others->members.empty()) {
        g_PostProcess.EnableChain(kChain, false);
    }
}
