/*
 * Emits textured particles from the node's position (or, for the box emitter, from a random point
 * in a box) into a fixed-size pool. The pool's timer calls SpawnBatch while the emitter is
 * emitting. Each render turns the live particles into camera-facing quads in a vertex buffer that
 * is created once at the pool's full size, and draws them with one effect technique chosen by
 * UseAlpha. Property fields are reached through a shared container built from a typed list. Power
 * and colour fade during play and return to their saved values on stop.
 */
#include "nodes/objects/TNode_ParticaleEmmiter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "media/effect/CEffectManager.h"
#include "nodes/logic/EditorMeshes.h"
#include "nodes/objects/CameraFacingQuad.h"
#include "platform/MsvcRand.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

using platform::Rand01;

constexpr const char* kTextureFolder = "Data/Textures/";
constexpr const char* kDefaultTexture = "particle.jpg";
// The buffer holds enough vertices for every particle the pool can hold, so it is created once and
// never grown.
constexpr int kPoolVertices = TParticlePool::kCapacity * TNode_ParticaleEmmiter::kVerticesPerParticle;
constexpr float kConeGizmoSize = 2.0f;
constexpr D3DCOLOR kConeGizmoColour = 0x5500FFFF;

TNode_ParticaleEmmiter& Emitter(TNode& node) { return static_cast<TNode_ParticaleEmmiter&>(node); }

// The accessor turns a node into the emitter field named by the member pointer and returns that
// field's address.
template <auto Field>
TPropertyDecl Property(int32_t type, const char* name, const char* group)
{
    return {type, name, group, [](TNode& n) -> void* { return &(Emitter(n).*Field); }};
}

std::vector<TPropertyDecl> EmitterProperties()
{
    using E = TNode_ParticaleEmmiter;
    const char* texture = "Texture";
    const char* spawn = "Spawn properties";
    // Each entry pairs a field with its type, its saved name and its panel group. Color uses its
    // own accessor because it is an array, and its address is the array itself.
    return {
        Property<&E::TexName>(kPropertyFile, "TexName", texture),
        {kPropertyColour, "Color", texture, [](TNode& n) -> void* { return Emitter(n).Color; }},
        Property<&E::Power>(kPropertyFloat, "Power", texture),
        Property<&E::UseAlpha>(kPropertyBool, "UseAlpha", texture),
        Property<&E::Gravity>(kPropertyFloat, "Gravity", "Gravity"),
        Property<&E::TimeToSpawn>(kPropertyFloat, "TimeToSpawn", spawn),
        Property<&E::NumPerSpawn>(kPropertyInt, "NumPerSpawn", spawn),
        Property<&E::SpawnMinConus>(kPropertyFloat, "SpawnMinConus", spawn),
        Property<&E::SpawnMaxConus>(kPropertyFloat, "SpawnMaxConus", spawn),
        Property<&E::WhenBlend>(kPropertyFloat, "WhenBlend", spawn),
        Property<&E::InitSize>(kPropertyFloat, "InitSize", spawn),
        Property<&E::FinalSize>(kPropertyFloat, "FinalSize", spawn),
        Property<&E::MinSpeed>(kPropertyFloat, "MinSpeed", spawn),
        Property<&E::MaxSpeed>(kPropertyFloat, "MaxSpeed", spawn),
        Property<&E::MinTimeLife>(kPropertyFloat, "MinTimeLife", spawn),
        Property<&E::MaxTimeLife>(kPropertyFloat, "MaxTimeLife", spawn),
        Property<&E::MinRotSpeed>(kPropertyFloat, "MinRotSpeed", "Rotation"),
        Property<&E::MaxRotSpeed>(kPropertyFloat, "MaxRotSpeed", "Rotation"),
    };
}

}  // namespace

TNode_ParticaleEmmiter::TcolorValueContainer::TcolorValueContainer() : TValueContainer(EmitterProperties()) {}

TValueContainer& TNode_ParticaleEmmiter::Container()
{
    static TcolorValueContainer container;
    return container;
}

TNode_ParticaleEmmiter::TNode_ParticaleEmmiter()
{
    // snprintf cuts names that are too long to fit the fixed buffers.
    std::snprintf(TexName.fileName, sizeof TexName.fileName, "%s", kDefaultTexture);
    std::snprintf(TexName.folder, sizeof TexName.folder, "%s", kTextureFolder);
}

TNode* TNode_ParticaleEmmiter::Create() { return new TNode_ParticaleEmmiter(); }

void TNode_ParticaleEmmiter::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_ParticaleEmmiter&>(source);
    auto& to = static_cast<TNode_ParticaleEmmiter&>(target);
    // Every property, then the loaded texture and the fades; the copy's particles are its own.
    to.TexName = from.TexName;
    std::copy(std::begin(from.Color), std::end(from.Color), to.Color);
    to.Power = from.Power;
    to.UseAlpha = from.UseAlpha;
    to.Gravity = from.Gravity;
    to.TimeToSpawn = from.TimeToSpawn;
    to.NumPerSpawn = from.NumPerSpawn;
    to.SpawnMinConus = from.SpawnMinConus;
    to.SpawnMaxConus = from.SpawnMaxConus;
    to.WhenBlend = from.WhenBlend;
    to.InitSize = from.InitSize;
    to.FinalSize = from.FinalSize;
    to.MinSpeed = from.MinSpeed;
    to.MaxSpeed = from.MaxSpeed;
    to.MinTimeLife = from.MinTimeLife;
    to.MaxTimeLife = from.MaxTimeLife;
    to.MinRotSpeed = from.MinRotSpeed;
    to.MaxRotSpeed = from.MaxRotSpeed;
    // The texture handle is shared with the source. The pool, the vertex buffer and the timer are
    // not copied.
    to.texture = from.texture;
    to.powerFade = from.powerFade;
    std::copy(std::begin(from.colorFade), std::end(from.colorFade), to.colorFade);
}

void TNode_ParticaleEmmiter::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_ParticaleEmmiter::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, TNode_ParticaleEmmiter::kTypeName);
    // The texture is loaded from TexName at Init.
    AfterLoad();
}

void TNode_ParticaleEmmiter::AfterLoad() { texture = g_TextureManager.Load(TexName.fileName, TexName.folder, true); }

void TNode_ParticaleEmmiter::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_ParticaleEmmiter::Draw, nullptr);
    g_Scene.LeaveGroup(this, TNode_ParticaleEmmiter::kTypeName);
}

// Only the rotation is written here.
void TNode_ParticaleEmmiter::SaveProperties(TSceneWriter& writer) { writer.WriteRotationPart(rotation); }

void TNode_ParticaleEmmiter::LoadProperties(const TSceneElement& properties)
{
    properties.ReadRotationPart(rotation);
    transformDirty = 2;
}

// ---- emission ----------------------------------------------------------------------------

bool TNode_ParticaleEmmiter::Emitting() const { return !g_Scene.IsPlaying() || IsActive(); }

// The plain emitter spawns every particle at the node's position.
Vec3 TNode_ParticaleEmmiter::SpawnPosition() const { return position; }

void TNode_ParticaleEmmiter::SpawnBatch()
{
    // The count is clamped to between 0 and kMaxPerSpawn, and a full pool ends the batch early.
    const int count = std::clamp(NumPerSpawn, 0, kMaxPerSpawn);
    for (int n = 0; n < count && !pool_.Full(); ++n) {
        Particle p;
        p.speed = MinSpeed + Rand01() * (MaxSpeed - MinSpeed);
        p.life = MinTimeLife + Rand01() * (MaxTimeLife - MinTimeLife);
        // The azimuth is uniform over a full circle around the local up axis.
        const float azimuth = Rand01() * 360.0f * kDegreesToRadians;
        const float c0 = SpawnMinConus - 0.02f;
        const float c1 = SpawnMaxConus - 0.02f;
        // Cone angles are measured from straight up: elevation is 89.99° minus an angle between
        // the two cone limits, each less 0.02. For example, limits 10 and 30 give elevations
        // between 80.01° and 60.01° above the horizontal plane.
        const float elevation = (89.99f - (c0 + Rand01() * (c1 - c0))) * kDegreesToRadians;
        // Local y is the up direction of the cone.
        const Vec3 local{std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                         std::cos(elevation) * std::sin(azimuth)};
        // The node's rotation turns the direction, and any translation is left out.
        p.direction = Vec3TransformNormal(local, rotation);
        p.position = SpawnPosition();
        p.initialSize = InitSize;
        p.finalSize = FinalSize;
        p.size = InitSize;
        p.peak = 255.0f;
        p.fadeStart = -1.0f;
        p.spin = MinRotSpeed + Rand01() * (MaxRotSpeed - MinRotSpeed);
        pool_.Spawn(p);
    }
}

void TNode_ParticaleEmmiter::Update(float seconds)
{
    TNode::Update(seconds);
    time_ += seconds;
    // The pool spawns on its own timer from TimeToSpawn. It spawns always in the editor, and
    // during play only while the node is active.
    pool_.Update(seconds, TimeToSpawn, Gravity, Emitting(), [this] { SpawnBatch(); });
    if (g_Scene.IsPlaying()) {
        powerFade.Step(Power, seconds);
        for (int c = 0; c < 3; ++c) {
            colorFade[c].Step(Color[c], seconds);
        }
    }
}

void TNode_ParticaleEmmiter::OnSceneStart()
{
    // The pool is cleared on both start and stop, so editor particles never carry into play and
    // play particles never carry back.
    pool_.Clear();
    powerFade.Begin(Power);
    for (int c = 0; c < 3; ++c) {
        colorFade[c].Begin(Color[c]);
    }
}

void TNode_ParticaleEmmiter::OnSceneStop()
{
    pool_.Clear();
    Power = powerFade.target = powerFade.saved;
    for (int c = 0; c < 3; ++c) {
        Color[c] = colorFade[c].target = colorFade[c].saved;
    }
}

void TNode_ParticaleEmmiter::OnCommand(const char* command, int count, const TCommandText* params)
{
    // Fade commands are tried first; anything else goes to the base node.
    if (!FadeCommand(command, count, params, Power, powerFade) &&
        !ColourFadeCommand(command, count, params, Color, colorFade)) {
        TNode::OnCommand(command, count, params);
    }
}

void TNode_ParticaleEmmiter::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }

// ---- drawing -----------------------------------------------------------------------------

int TNode_ParticaleEmmiter::BuildQuads(const Matrix& view, std::vector<StaticVertex2>& vertices) const
{
    vertices.clear();
    int written = 0;
    for (const Particle& p : pool_.Particles()) {
        // Dead particles are skipped, and so are those lying exactly on the camera's z = 0 plane.
        if (!p.alive || Vec3TransformCoord(p.position, view).z == 0.0f) {
            continue;
        }
        // The intensity is on a 0 to 255 scale and is scaled by Power.
        const float h = p.Intensity(WhenBlend) * Power;
        const unsigned alpha = UnitToByte(h / 255.0f);
        // With UseAlpha, the colour stays full and the alpha carries the fade. Without it, the
        // colour itself is darkened by the intensity: h = 127.5 with Color 1 gives half red.
        const unsigned red = UnitToByte(UseAlpha ? Color[0] : h * Color[0] / 255.0f);
        const unsigned green = UnitToByte(UseAlpha ? Color[1] : h * Color[1] / 255.0f);
        const unsigned blue = UnitToByte(UseAlpha ? Color[2] : h * Color[2] / 255.0f);
        // Packed as ARGB, with alpha in the top byte.
        const D3DCOLOR colour = D3DCOLOR(alpha << 24 | red << 16 | green << 8 | blue);
        const float halfSize = p.CurrentSize() / 2.0f;
        // Each corner of kCameraQuad becomes one vertex. It carries the corner's offset and uv,
        // the particle's centre, spin and half size.
        for (const QuadCorner& corner : kCameraQuad) {
            vertices.push_back(StaticVertex2{corner.x, corner.y, 0.0f, p.position.x, p.position.y, p.position.z, colour,
                                             corner.u, corner.v, p.spin, halfSize});
        }
        ++written;
    }
    return written;
}

void TNode_ParticaleEmmiter::Draw(TNode* node) { node->Render(); }

void TNode_ParticaleEmmiter::DrawEditorMarker()
{
    const bool edited = g_Scene.selectedNode == this;
    // The marker appears only in the editor, and only when helpers are shown or this node is
    // selected.
    if (g_Scene.IsPlaying() || !(g_Scene.ShowHelpers() || edited)) {
        return;
    }
    DrawEditorMesh(EditorMesh::kArrow, world);
    if (edited) {
        // The band runs from 180° minus the largest cone angle to 180° minus the smallest, with
        // the sphere scaled to the gizmo size and turned by the node's rotation.
        g_VideoDevice.DrawSphereBand(position.x, position.y, position.z, 180.0f - SpawnMaxConus, 180.0f - SpawnMinConus,
                                     MatrixScaling(kConeGizmoSize, kConeGizmoSize, kConeGizmoSize) * rotation,
                                     kConeGizmoColour);
    }
}

void TNode_ParticaleEmmiter::Render()
{
    DrawEditorMarker();
    // vertices_ is reused from frame to frame.
    const int count = BuildQuads(g_VideoDevice.GetView(), vertices_);
    if (count > 0) {
        DrawQuads(count);
    }
}

void TNode_ParticaleEmmiter::DrawQuads(int count)
{
    // The buffer is created on the first draw with vertices.
    if (vertexBuffer_ < 0) {
        g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex2, kPoolVertices);
    }
    auto* target = static_cast<StaticVertex2*>(g_BufferManager.LockVertices(vertexBuffer_));
    // If the lock fails, nothing is drawn this frame.
    if (!target) {
        return;
    }
    std::copy(vertices_.begin(), vertices_.end(), target);
    g_BufferManager.UnlockVertices(vertexBuffer_);
    const TEffectHandle effect = g_EffectManager.Find(kEffect);
    if (effect.index < 0) {
        return;
    }
    const Matrix view = g_VideoDevice.GetView();
    // The particle positions are already in world space, so the matrix is only view times
    // projection.
    g_EffectManager.SetMatrix(effect, "matWorldViewProj", view * g_VideoDevice.GetProjection());
    g_EffectManager.SetMatrix(effect, "mRot", CameraRotation(view));
    g_EffectManager.SetFloat(effect, "fTime", time_);
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_TextureManager.Bind(0, texture.index);
    g_EffectManager.Begin(effect, UseAlpha ? "ParticaleAlpha" : "ParticaleBlend");
    while (g_EffectManager.NextPass(effect)) {
        // Two triangles for each quad.
        g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(count) * 2);
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
}

// ---- the box emitter ---------------------------------------------------------------------

TNode* TNode_ParticaleBoxEmmiter::Create() { return new TNode_ParticaleBoxEmmiter(); }

Vec3 RandomPointInBox(const Vec3& centre, const Vec3& size)
{
    // Each offset lies between -size/2 and size/2 along its axis.
    const float x = Rand01() * size.x - size.x / 2.0f;
    const float y = Rand01() * size.y - size.y / 2.0f;
    const float z = Rand01() * size.z - size.z / 2.0f;
    return centre + Vec3{x, y, z};
}

// An axis-aligned box the size of the node's scale, not turned with the node.
Vec3 TNode_ParticaleBoxEmmiter::SpawnPosition() const { return RandomPointInBox(position, scale); }

void TNode_ParticaleBoxEmmiter::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }

void TNode_ParticaleBoxEmmiter::Update(float seconds)
{
    const float half[3] = {scale.x / 2.0f, scale.y / 2.0f, scale.z / 2.0f};
    for (int axis = 0; axis < 3; ++axis) {
        // Half the scale is stored as a maximum then a minimum for each axis, the same layout as
        // model bounds.
        bounds[axis * 2] = half[axis];
        bounds[axis * 2 + 1] = -half[axis];
    }
    // The bounds are set before the base update runs.
    TNode_ParticaleEmmiter::Update(seconds);
}
