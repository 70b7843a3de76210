#include "nodes/objects/TNode_Model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "anim/CAnimGraphCache.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

constexpr const char* kGraphFolder = "Data/Meshes/";
constexpr const char* kDefaultMesh = "Sphere.EMD";
constexpr const char* kDefaultMeshFolder = "Data/Editor/Meshes/";
constexpr const char* kFallbackEffect = "Single";
constexpr const char* kMatrixNames[9] = {"m11", "m12", "m13", "m21", "m22", "m23", "m31", "m32", "m33"};

// A command parameter as "%f" reads it: its leading number, 0 when it has none.
float ParameterFloat(const char* text) { return text ? std::strtof(text, nullptr) : 0.0f; }

// Rate of a fade from `current` to `target` over `seconds`: the whole distance in that time, or
// one unit per second for a duration that is not positive.
float FadeRate(float current, float target, float seconds)
{
    return seconds > 0.0f ? std::fabs(target - current) / seconds : 1.0f;
}

// Moves `value` toward `target` by at most `step`, never past it.
void StepToward(float& value, float target, float step)
{
    if (value < target) {
        value = std::min(value + step, target);
    } else if (value > target) {
        value = std::max(value - step, target);
    }
}

}  // namespace

TNode_Model::TNode_Model()
{
    scene::CopyText(mesh.name, kDefaultMesh);
    scene::CopyText(mesh.folder, kDefaultMeshFolder);
}

TNode_Model::~TNode_Model() = default;

TNode* TNode_Model::Create() { return new TNode_Model(); }

void TNode_Model::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Model&>(source);
    auto& to = static_cast<TNode_Model&>(target);
    to.mesh = from.mesh;
    scene::CopyText(to.FileName, from.FileName);
    scene::CopyText(to.Path, from.Path);
    scene::CopyText(to.AnimGraphName, from.AnimGraphName);
    scene::CopyText(to.Techique, from.Techique);
    to.R = from.R;
    to.G = from.G;
    to.B = from.B;
    to.Alpha = from.Alpha;
    to.AlphaRef = from.AlphaRef;
    to.targetAlpha = from.targetAlpha;
    to.savedAlpha = from.savedAlpha;
    std::copy(std::begin(from.savedColor), std::end(from.savedColor), to.savedColor);
    std::copy(std::begin(from.targetColor), std::end(from.targetColor), to.targetColor);
    // A graph carries playback state: the copy plays its own.
    to.graph.reset();
    if (to.Mesh()) {
        to.LoadGraph();
    }
    to.transformDirty = 2;
}

void TNode_Model::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Model::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
    if (mesh.index < 0) {
        mesh = g_MeshCache.Load(mesh.name, mesh.folder);
    }
}

void TNode_Model::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Model::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
    if (TEMDMesh* m = Mesh(); m && m->Animation() == graph.get()) {
        m->AttachAnimation(nullptr);
    }
    graph.reset();
}

void TNode_Model::Draw(TNode* node) { node->Render(); }

// ---- scene file ------------------------------------------------------------------------------

void TNode_Model::SaveProperties(TSceneWriter& writer)
{
    for (int i = 0; i < 9; ++i) {
        writer.WriteFloat(kMatrixNames[i], rotation.m[i / 3][i % 3]);
    }
    writer.WriteText("FileName", FileName);
    writer.WriteText("Path", Path);
    writer.WriteText("AnimGraphName", AnimGraphName);
    writer.WriteText("Techique", Techique);
    writer.WriteFloat("R", R);
    writer.WriteFloat("G", G);
    writer.WriteFloat("B", B);
    writer.WriteFloat("Alpha", Alpha);
    writer.WriteFloat("AlphaRef", AlphaRef);
}

void TNode_Model::LoadProperties(const TSceneElement& properties)
{
    for (int i = 0; i < 9; ++i) {
        properties.ReadFloat(kMatrixNames[i], rotation.m[i / 3][i % 3], TSceneElement::kOptional);
    }
    properties.ReadText("FileName", FileName);
    if (!properties.ReadText("Path", Path, TSceneElement::kOptional) || !Path[0]) {
        scene::CopyText(Path, kGraphFolder);
    }
    properties.ReadText("AnimGraphName", AnimGraphName, TSceneElement::kOptional);
    LoadMesh();
    properties.ReadText("Techique", Techique);
    properties.ReadFloat("R", R);
    properties.ReadFloat("G", G);
    properties.ReadFloat("B", B);
    properties.ReadFloat("Alpha", Alpha);
    properties.ReadFloat("AlphaRef", AlphaRef);
    targetAlpha = savedAlpha = Alpha;
    targetColor[0] = savedColor[0] = R;
    targetColor[1] = savedColor[1] = G;
    targetColor[2] = savedColor[2] = B;
    transformDirty = 2;
}

bool TNode_Model::LoadMesh()
{
    graph.reset();
    if (!FileName[0]) {
        return false;
    }
    TMeshHandle loaded = g_MeshCache.Load(FileName, Path);
    if (!g_MeshCache.Get(loaded.index)) {
        // The node keeps what it showed before (the editor sphere at first).
        return false;
    }
    mesh = loaded;
    LoadGraph();
    transformDirty = 2;
    return true;
}

void TNode_Model::LoadGraph()
{
    graph.reset();
    TEMDMesh* m = Mesh();
    if (!m || !AnimGraphName[0]) {
        return;
    }
    graph = std::make_unique<TAnimGraph>();
    graph->AddListener(this, &TNode_Model::OnGraphEvent, "command");
    g_AnimGraphCache.Load(*graph, kGraphFolder, AnimGraphName);
    graph->AttachBones(*m);
}

void TNode_Model::OnGraphEvent(void*, const char (*parameters)[AnimEvent::kParameterSize], int count)
{
    if (!g_Scene.IsPlaying() || !parameters || count < 2) {
        return;
    }
    TCommandText texts[5] = {};
    // Event texts fill their 32 characters and need not end in a zero.
    for (int i = 0; i < 5 && i + 2 < count; ++i) {
        size_t n = strnlen(parameters[i + 2], AnimEvent::kParameterSize);
        std::memcpy(texts[i], parameters[i + 2], std::min(n, size_t(kCommandTextSize - 1)));
    }
    char target[AnimEvent::kParameterSize + 1] = {};
    char command[AnimEvent::kParameterSize + 1] = {};
    std::memcpy(target, parameters[0], AnimEvent::kParameterSize);
    std::memcpy(command, parameters[1], AnimEvent::kParameterSize);
    g_Scene.SendCommand(target, command, texts);
}

// ---- play ------------------------------------------------------------------------------------

void TNode_Model::PlaceMesh()
{
    TEMDMesh* m = Mesh();
    if (!m) {
        return;
    }
    m->SetSize(scale.x);
    m->SetRotationMatrix(rotation);
    m->SetPosition(position.x, position.y, position.z);
    std::vector<float> boxes;
    m->ObjectWorldBoxes(boxes);
    if (boxes.empty()) {
        return;
    }
    Vec3 lo{boxes[3], boxes[4], boxes[5]};
    Vec3 hi{boxes[0], boxes[1], boxes[2]};
    for (size_t i = 0; i + 24 <= boxes.size(); i += 24) {
        lo = Vec3{std::min(lo.x, boxes[i + 3]), std::min(lo.y, boxes[i + 4]), std::min(lo.z, boxes[i + 5])};
        hi = Vec3{std::max(hi.x, boxes[i]), std::max(hi.y, boxes[i + 1]), std::max(hi.z, boxes[i + 2])};
    }
    bounds[0] = hi.x - position.x;
    bounds[1] = lo.x - position.x;
    bounds[2] = hi.y - position.y;
    bounds[3] = lo.y - position.y;
    bounds[4] = hi.z - position.z;
    bounds[5] = lo.z - position.z;
}

void TNode_Model::Update(float seconds)
{
    if (UpdateTransform()) {
        PlaceMesh();
    }
    if (g_Scene.IsPlaying()) {
        StepToward(Alpha, targetAlpha, alphaRate * seconds);
        StepToward(R, targetColor[0], colorRate[0] * seconds);
        StepToward(G, targetColor[1], colorRate[1] * seconds);
        StepToward(B, targetColor[2], colorRate[2] * seconds);
    }
    if (graph) {
        graph->Update(seconds);
    }
}

void TNode_Model::OnSceneStart()
{
    targetAlpha = savedAlpha = Alpha;
    if (graph) {
        graph->Reset();
    }
    savedColor[0] = targetColor[0] = R;
    savedColor[1] = targetColor[1] = G;
    savedColor[2] = targetColor[2] = B;
    std::fill(std::begin(colorRate), std::end(colorRate), 1.0f);
}

void TNode_Model::OnSceneStop()
{
    Alpha = savedAlpha;
    targetAlpha = savedAlpha;
    SetVisible(true);
    if (graph) {
        graph->Reset();
    }
    R = targetColor[0] = savedColor[0];
    G = targetColor[1] = savedColor[1];
    B = targetColor[2] = savedColor[2];
}

void TNode_Model::OnCommand(const char* command, int count, const TCommandText* params)
{
    auto fadeAlpha = [&](float target, float seconds) {
        alphaRate = FadeRate(Alpha, target, seconds);
        targetAlpha = target;
    };
    if (scene::EqualsNoCase(command, "appear")) {
        if (count >= 1) {
            fadeAlpha(1.0f, ParameterFloat(params[0]));
        }
    } else if (scene::EqualsNoCase(command, "vanish")) {
        if (count >= 1) {
            fadeAlpha(0.0f, ParameterFloat(params[0]));
        }
    } else if (scene::EqualsNoCase(command, "setPower")) {
        if (count >= 2) {
            fadeAlpha(ParameterFloat(params[0]), ParameterFloat(params[1]));
        }
    } else if (scene::EqualsNoCase(command, "setColor")) {
        if (count >= 4) {
            float seconds = ParameterFloat(params[3]);
            const float current[3] = {R, G, B};
            for (int c = 0; c < 3; ++c) {
                targetColor[c] = ParameterFloat(params[c]) / 255.0f;
                colorRate[c] = FadeRate(current[c], targetColor[c], seconds);
            }
        }
    } else if (scene::EqualsNoCase(command, "Link")) {
        if (count >= 1 && graph) {
            char linkCommand[kCommandTextSize + 1] = {};
            std::memcpy(linkCommand, params[0], kCommandTextSize);
            graph->ProcessCommand(linkCommand);
        }
    } else {
        TNode::OnCommand(command, count, params);
    }
}

// ---- drawing ---------------------------------------------------------------------------------

TEffectHandle TNode_Model::Effect() const
{
    TEffectHandle effect = g_EffectManager.Find(Techique);
    return effect.index >= 0 ? effect : g_EffectManager.Find(kFallbackEffect);
}

bool TNode_Model::WouldDraw() const
{
    if (!Mesh() || Alpha < kMinVisibleAlpha) {
        return false;
    }
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = Vec3{position.x + bounds[(i & 1) ? 0 : 1], position.y + bounds[(i & 2) ? 2 : 3],
                          position.z + bounds[(i & 4) ? 4 : 5]};
    }
    return g_VideoDevice.BoxInFrustum(corners);
}

void TNode_Model::Render()
{
    TEMDMesh* m = Mesh();
    // The mesh is shared: its placement and flags are set from this node right before drawing.
    PlaceMesh();
    if (!WouldDraw()) {
        return;
    }
    m->alphaRef = int(AlphaRef * 255.0f);
    m->blend = Alpha < 1.0f;
    m->AttachAnimation(graph.get());

    TEffectHandle effect = Effect();
    const Matrix& worldMatrix = m->World();
    Matrix view = g_VideoDevice.GetView();
    Matrix inverseView = g_VideoDevice.GetInverseView();
    const float colour[4] = {R, G, B, Alpha};
    const float viewer[4] = {inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2], 1.0f};
    g_EffectManager.SetFloatArray(effect, "Color", colour, 4);
    g_EffectManager.SetFloatArray(effect, "view_position", viewer, 4);
    g_EffectManager.SetMatrix(effect, "matWorldViewProj", worldMatrix * view * g_VideoDevice.GetProjection());
    g_EffectManager.SetMatrix(effect, "mRot", rotation);
    g_EffectManager.SetMatrix(effect, "mWorld", worldMatrix);
    g_EffectManager.SetMatrix(effect, "mView", view);
    g_EffectManager.SetMatrix(effect, "mInvView", inverseView);
    std::string technique = "RenderEMD";
    m->DrawEffect(effect, technique);
    m->AttachAnimation(nullptr);
}
