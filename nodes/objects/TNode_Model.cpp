/*
 * Places one shared EMD mesh from the cache in the scene for this node, and rebuilds the node's
 * bounds from the mesh's boxes. A model can own an animation graph whose "command" events become
 * scene commands. Drawing readies the mesh, sets an effect's parameters and draws in that order.
 * Because other models share the mesh, this node's graph is attached only between BeginDraw and
 * DrawMesh, or briefly for a query. During play, fades step the opacity and colour, and on stop
 * the saved values come back.
 */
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

}  // namespace

// Until a FileName loads, the node shows the editor sphere that Init loads.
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
    // The mesh handle is copied, but the graph is built anew for the copy.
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
    to.alphaFade = from.alphaFade;
    std::copy(std::begin(from.colorFade), std::end(from.colorFade), to.colorFade);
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
    // Only a node that has no mesh yet loads the handle's name and folder; LoadProperties may
    // already have set one.
    if (mesh.index < 0) {
        mesh = g_MeshCache.Load(mesh.name, mesh.folder);
    }
}

void TNode_Model::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Model::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
    // The graph is detached only when the mesh still holds this node's graph, because another
    // model may have attached its own.
    if (TEMDMesh* m = Mesh(); m && m->Animation() == graph.get()) {
        m->AttachAnimation(nullptr);
    }
    graph.reset();
}

void TNode_Model::Draw(TNode* node) { node->Render(); }

// ---- scene file ------------------------------------------------------------------------------

void TNode_Model::SaveProperties(TSceneWriter& writer)
{
    writer.WriteRotationPart(rotation);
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
    properties.ReadRotationPart(rotation);
    properties.ReadText("FileName", FileName);
    // A missing or empty Path falls back to the graph folder.
    if (!properties.ReadText("Path", Path, TSceneElement::kOptional) || !Path[0]) {
        scene::CopyText(Path, kGraphFolder);
    }
    properties.ReadText("AnimGraphName", AnimGraphName, TSceneElement::kOptional);
    // LoadMesh runs before the remaining properties are read, and it rebuilds the graph from
    // AnimGraphName.
    LoadMesh();
    properties.ReadText("Techique", Techique);
    properties.ReadFloat("R", R);
    properties.ReadFloat("G", G);
    properties.ReadFloat("B", B);
    properties.ReadFloat("Alpha", Alpha);
    properties.ReadFloat("AlphaRef", AlphaRef);
    // The loaded values become both the fade targets and the values OnSceneStop restores.
    alphaFade.target = alphaFade.saved = Alpha;
    const float colour[3] = {R, G, B};
    for (int c = 0; c < 3; ++c) {
        colorFade[c].target = colorFade[c].saved = colour[c];
    }
    transformDirty = 2;
}

bool TNode_Model::LoadMesh()
{
    graph.reset();
    if (!FileName[0]) {
        return false;
    }
    TMeshHandle loaded = g_MeshCache.Load(FileName, Path);
    // A failed load keeps the previous handle, and the graph stays reset.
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
    // The first two parameters name the node and the command, so fewer than two means there is
    // nothing to send.
    if (!g_Scene.IsPlaying() || !parameters || count < 2) {
        return;
    }
    TCommandText texts[5] = {};
    // Event texts fill their 32 characters and need not end in a zero.
    for (int i = 0; i < 5 && i + 2 < count; ++i) {
        size_t n = strnlen(parameters[i + 2], AnimEvent::kParameterSize);
        // The copy is cut to kCommandTextSize - 1 characters; the zero-filled texts keep it
        // terminated.
        std::memcpy(texts[i], parameters[i + 2], std::min(n, size_t(kCommandTextSize - 1)));
    }
    // One byte longer than an event text, so a full 32-character text still ends in a zero.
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
    // The mesh's size comes from scale.x alone.
    m->SetSize(scale.x);
    m->SetRotationMatrix(rotation);
    m->SetPosition(position.x, position.y, position.z);
    std::vector<float> boxes;
    m->ObjectWorldBoxes(boxes);
    if (boxes.empty()) {
        return;
    }
    // The running minimum and maximum start from the first box.
    Vec3 lo{boxes[3], boxes[4], boxes[5]};
    Vec3 hi{boxes[0], boxes[1], boxes[2]};
    // Each box is 24 floats, with its maximum corner in the first three and its minimum in the
    // next three; a trailing incomplete group is skipped.
    for (size_t i = 0; i + 24 <= boxes.size(); i += 24) {
        lo = Vec3{std::min(lo.x, boxes[i + 3]), std::min(lo.y, boxes[i + 4]), std::min(lo.z, boxes[i + 5])};
        hi = Vec3{std::max(hi.x, boxes[i]), std::max(hi.y, boxes[i + 1]), std::max(hi.z, boxes[i + 2])};
    }
    // Bounds are kept relative to the node, as a maximum then a minimum for each axis. For
    // example, hi.x 5 at position.x 2 gives bounds[0] = 3.
    bounds[0] = hi.x - position.x;
    bounds[1] = lo.x - position.x;
    bounds[2] = hi.y - position.y;
    bounds[3] = lo.y - position.y;
    bounds[4] = hi.z - position.z;
    bounds[5] = lo.z - position.z;
}

void TNode_Model::Update(float seconds)
{
    // The mesh is re-placed only when UpdateTransform returns true.
    if (UpdateTransform()) {
        PlaceMesh();
    }
    // Fades step only during play, so editor changes to the colour or opacity stay as set.
    if (g_Scene.IsPlaying()) {
        alphaFade.Step(Alpha, seconds);
        colorFade[0].Step(R, seconds);
        colorFade[1].Step(G, seconds);
        colorFade[2].Step(B, seconds);
    }
    if (graph) {
        graph->Update(seconds);
    }
}

void TNode_Model::OnSceneStart()
{
    alphaFade.Begin(Alpha);
    if (graph) {
        graph->Reset();
    }
    colorFade[0].Begin(R);
    colorFade[1].Begin(G);
    colorFade[2].Begin(B);
}

void TNode_Model::OnSceneStop()
{
    // Opacity and colour return to the values saved when the fades began.
    Alpha = alphaFade.target = alphaFade.saved;
    SetVisible(true);
    if (graph) {
        graph->Reset();
    }
    float* colour[3] = {&R, &G, &B};
    for (int c = 0; c < 3; ++c) {
        *colour[c] = colorFade[c].target = colorFade[c].saved;
    }
}

void TNode_Model::OnCommand(const char* command, int count, const TCommandText* params)
{
    const float colour[3] = {R, G, B};
    if (FadeCommand(command, count, params, Alpha, alphaFade) ||
        ColourFadeCommand(command, count, params, colour, colorFade)) {
        return;
    }
    // The link text is copied into a buffer one byte longer, so a full-length parameter is still
    // terminated before the graph gets it.
    if (scene::EqualsNoCase(command, "Link")) {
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
    // An unknown Techique falls back to the "Single" effect.
    return effect.index >= 0 ? effect : g_EffectManager.Find(kFallbackEffect);
}

bool TNode_Model::WouldDraw() const
{
    if (!Mesh() || Alpha < kMinVisibleAlpha) {
        return false;
    }
    Vec3 corners[8];
    // Bit 0 of i picks the x maximum or minimum, bit 1 picks y and bit 2 picks z. For example, i =
    // 5 gives the x maximum, the y minimum and the z maximum.
    for (int i = 0; i < 8; ++i) {
        corners[i] = Vec3{position.x + bounds[(i & 1) ? 0 : 1], position.y + bounds[(i & 2) ? 2 : 3],
                          position.z + bounds[(i & 4) ? 4 : 5]};
    }
    return g_VideoDevice.BoxInFrustum(corners);
}

bool TNode_Model::BeginDraw()
{
    TEMDMesh* m = Mesh();
    // The mesh is shared: its placement and flags are set from this node right before drawing.
    PlaceMesh();
    if (!WouldDraw()) {
        return false;
    }
    // For example, AlphaRef 0.1 gives 25 (25.5 truncated).
    m->alphaRef = int(AlphaRef * 255.0f);
    // Blending is switched on whenever the model is not fully opaque.
    m->blend = Alpha < 1.0f;
    // DrawMesh detaches the graph again after drawing.
    m->AttachAnimation(graph.get());
    return true;
}

void TNode_Model::SetEffectParameters(const TEffectHandle& effect) const
{
    const Matrix& worldMatrix = Mesh()->World();
    Matrix view = g_VideoDevice.GetView();
    Matrix inverseView = g_VideoDevice.GetInverseView();
    const float colour[4] = {R, G, B, Alpha};
    // The inverse view's fourth row is the camera's position.
    const float viewer[4] = {inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2], 1.0f};
    g_EffectManager.SetFloatArray(effect, "Color", colour, 4);
    g_EffectManager.SetFloatArray(effect, "view_position", viewer, 4);
    // World, then view, then projection.
    g_EffectManager.SetMatrix(effect, "matWorldViewProj", worldMatrix * view * g_VideoDevice.GetProjection());
    g_EffectManager.SetMatrix(effect, "mWorldView", worldMatrix * view);
    g_EffectManager.SetMatrix(effect, "mRot", rotation);
    g_EffectManager.SetMatrix(effect, "mWorld", worldMatrix);
    g_EffectManager.SetMatrix(effect, "mView", view);
    g_EffectManager.SetMatrix(effect, "mInvView", inverseView);
}

void TNode_Model::DrawMesh(const TEffectHandle& effect)
{
    std::string technique = "RenderEMD";
    Mesh()->DrawEffect(effect, technique);
    Mesh()->AttachAnimation(nullptr);
}

void TNode_Model::Render()
{
    if (!BeginDraw()) {
        return;
    }
    TEffectHandle effect = Effect();
    SetEffectParameters(effect);
    DrawMesh(effect);
}
