/*
 * Draws the flat sea node. Init registers Draw at key 11, checks for pixel shader 2.0 to decide
 * whether the cubemap and normal map exist, and fills one tile grid of vertex and index buffers.
 * Update feeds the ripple properties into the normal map generator each frame. Render first fills
 * the reflection target. It then draws the tiles either with the fixed pipeline and the water list
 * texture, or through the effect after setting camera, sun, colour and textures. DrawTiles places
 * that one grid under a block of tiles round the camera and skips tiles out of view.
 */
#include "nodes/water/TNode_FlatOcean.h"

#include <algorithm>
#include <cmath>

#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/water/WaterTiles.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"

namespace {

// The cast is unchecked, so callers must pass a node that really is a TNode_FlatOcean.
TNode_FlatOcean& AsFlatOcean(TNode& node) { return static_cast<TNode_FlatOcean&>(node); }

constexpr float kPi = 3.14159265358979f;
// Towards the sun the highlights come from: 20 degrees round, 5 up.
const float kSunVector[4] = {std::cos(5.0f * kPi / 180.0f) * std::sin(20.0f * kPi / 180.0f),
                             std::sin(5.0f * kPi / 180.0f),
                             std::cos(5.0f * kPi / 180.0f) * std::cos(20.0f * kPi / 180.0f), 0.0f};
// Tiles start this many tiles before the camera's.
constexpr int kTilesBefore = 7;
// The plane is flat: only the ripples of the normal map stray from it, and they are drawn flat.
constexpr float kTileReach = 1.0f;

}  // namespace

// Each entry pairs a property type, name and group with a getter that returns the field's address.
// Water_color returns the array itself, which decays to a pointer to its four floats.
TNode_FlatOcean::TiOctavesValueContainer::TiOctavesValueContainer()
    : TValueContainer({
          {kPropertyFile, "Cubemap", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).Cubemap; }},
          {kPropertyColour, "Water_color", "Properties", [](TNode& n) -> void* { return AsFlatOcean(n).Water_color; }},
          {kPropertyBool, "Transparency", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).Transparency; }},
          {kPropertyFloat, "Power", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).Power; }},
          {kPropertyFloat, "freshnelK", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).freshnelK; }},
          {kPropertyFloat, "bump_scale", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).bump_scale; }},
          {kPropertyFloat, "bump_speed", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).bump_speed; }},
          {kPropertyFloat, "Falloff", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).Falloff; }},
          {kPropertyInt, "Octaves", "Properties", [](TNode& n) -> void* { return &AsFlatOcean(n).Octaves; }},
      })
{
}

TValueContainer& TNode_FlatOcean::Container()
{
    // Built on the first call and shared by every flat ocean node.
    static TiOctavesValueContainer container;
    return container;
}

TNode* TNode_FlatOcean::Create() { return new TNode_FlatOcean(); }

// The cubemap texture handle is not copied. LoadCubemap rebuilds it from the copied file
// reference, and it uses the target's own shaders_ flag.
void TNode_FlatOcean::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_FlatOcean&>(source);
    auto& to = static_cast<TNode_FlatOcean&>(target);
    to.Cubemap = from.Cubemap;
    std::copy(std::begin(from.Water_color), std::end(from.Water_color), to.Water_color);
    to.Transparency = from.Transparency;
    to.Power = from.Power;
    to.freshnelK = from.freshnelK;
    to.bump_scale = from.bump_scale;
    to.bump_speed = from.bump_speed;
    to.Falloff = from.Falloff;
    to.Octaves = from.Octaves;
    to.LoadCubemap();
}

// ---- life ----------------------------------------------------------------------------------

void TNode_FlatOcean::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_FlatOcean::Draw, nullptr, kDrawKey);
    // Everything else keys off this flag: the cubemap, the normal map, and the vertex colour and
    // texture repeat in BuildBuffers.
    shaders_ = g_VideoDevice.PixelShaderSupported(2, 0);
    reflection = std::make_unique<TReflectionPass>();
    BuildBuffers();
    waterTexture_ = g_TextureManager.Load(water::kWaterList, water::kWaterFolder, true);
    // The file reference is set before LoadCubemap reads it; without shaders it names "none".
    water::SetFile(Cubemap, shaders_ ? "cubemap.dds" : "none", "Data/Textures/");
    if (shaders_) {
        LoadCubemap();
        // Update and Render both check for a null normal map, which is the case without shaders.
        normalMap = std::make_unique<TNormalMapGen>(64, 64);
    }
}

// A load may change Cubemap, so the texture is fetched again.
void TNode_FlatOcean::AfterLoad() { LoadCubemap(); }

void TNode_FlatOcean::Release()
{
    // Only the draw callback and the two passes are released here; buffers and textures are not
    // touched.
    g_Scene.UnregisterDraw(this, &TNode_FlatOcean::Draw, nullptr);
    normalMap.reset();
    reflection.reset();
}

void TNode_FlatOcean::LoadCubemap()
{
    cubeTexture_ = shaders_ ? g_TextureManager.Load(Cubemap.fileName, Cubemap.folder, true) : TTextureHandle{};
}

void TNode_FlatOcean::BuildBuffers()
{
    // Each vertex sits at (128·i, 0, 128·j) with an up normal. For example, i = 4 gives x = 512,
    // one whole tile, and texture u = 20 with shaders or 110 without. The buffer stays created
    // even when the lock fails.
    g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex, kVertices);
    if (auto* vertex = static_cast<StaticVertex*>(g_BufferManager.LockVertices(vertexBuffer_))) {
        // Shaders repeat the normal map five times a grid step; the water list alone repeats
        // more often.
        const float repeat = shaders_ ? 5.0f : 27.5f;
        const D3DCOLOR colour = shaders_ ? 0xFFFFFFFFu : 0xFFAAAAFFu;
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                *vertex++ = StaticVertex{
                    kSpacing * float(i), 0.0f, kSpacing * float(j), 0.0f, 1.0f, 0.0f, colour, repeat * float(i),
                    repeat * float(j)};
            }
        }
        g_BufferManager.UnlockVertices(vertexBuffer_);
    }
    g_BufferManager.CreateIndices(indexBuffer_, kTriangles * 3);
    if (uint16_t* index = g_BufferManager.LockIndices(indexBuffer_)) {
        for (int row = 0; row < kGrid - 1; ++row) {
            for (int column = 0; column < kGrid - 1; ++column) {
                // e is the quad's corner, and the two triangles are (e, e+1, e+6) and (e, e+6,
                // e+5). For row 1, column 2, e = 7 gives {7, 8, 13, 7, 13, 12}. The 16 quads × 6
                // indices fill the 96 slots, and the largest index, 24, fits in 16 bits.
                const int e = row * kGrid + column;
                const int quad[6] = {e, e + 1, e + kGrid + 1, e, e + kGrid + 1, e + kGrid};
                for (int k : quad) {
                    *index++ = uint16_t(k);
                }
            }
        }
        g_BufferManager.UnlockIndices(indexBuffer_);
    }
}

// ---- play ----------------------------------------------------------------------------------

void TNode_FlatOcean::Update(float seconds)
{
    TNode::Update(seconds);
    if (!normalMap) {
        return;
    }
    // Properties are pushed every frame before advancing, so panel edits show on the next update.
    normalMap->falloff = Falloff;
    normalMap->frequencyFactor = bump_speed;
    normalMap->octaves = Octaves;
    normalMap->Advance(seconds);
    normalMap->Regenerate();
}

// Truncation goes towards zero: x = 1300 gives 1024, and x = -1300 gives -1024.
float TNode_FlatOcean::TileOrigin(float camera) { return std::trunc(camera / kTile) * kTile; }

// ---- drawing -------------------------------------------------------------------------------

void TNode_FlatOcean::Draw(TNode* node) { node->Render(); }

void TNode_FlatOcean::Render()
{
    const TEffectHandle effect = shaders_ ? g_EffectManager.Find(kEffect) : TEffectHandle{};
    const bool withEffect = effect.index >= 0;
    if (withEffect && reflection) {
        // The reflection is rendered before this node binds its own buffers; its target is bound
        // at stage 2 below.
        reflection->Render(0.0f, kClipHeight,
                           TReflectionPass::ClearColour(Water_color[0], Water_color[1], Water_color[2]));
    }
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_BufferManager.BindIndices(indexBuffer_);
    // Fixed-pipeline path. DrawTiles sets the world matrix per tile, so it is reset to identity
    // afterwards.
    if (!withEffect) {
        g_TextureManager.Bind(0, waterTexture_.index);
        DrawTiles(nullptr);
        g_VideoDevice.SetWorld(Matrix::Identity());
        return;
    }
    const Matrix camera = g_VideoDevice.GetInverseView();
    // The camera's position is the translation row of the inverse view.
    const float viewPosition[4] = {camera.m[3][0], camera.m[3][1], camera.m[3][2], 1.0f};
    g_EffectManager.SetMatrix(effect, "view_proj_matrix",
                              world * g_VideoDevice.GetView() * g_VideoDevice.GetProjection());
    g_EffectManager.SetFloatArray(effect, "view_position", viewPosition, 4);
    g_EffectManager.SetFloatArray(effect, "sun_vec", kSunVector, 4);
    g_EffectManager.SetFloatArray(effect, "waterColor", Water_color, 4);
    g_EffectManager.SetFloat(effect, "power", Power);
    g_EffectManager.SetFloat(effect, "freshnelK", freshnelK);
    g_EffectManager.SetFloat(effect, "bump_scale", bump_scale);
    // Passing -1 leaves a stage unbound when the normal map or reflection is missing.
    g_TextureManager.Bind(0, normalMap ? normalMap->NormalMap() : -1);
    g_TextureManager.Bind(1, cubeTexture_.index);
    g_TextureManager.Bind(2, reflection ? reflection->Target() : -1);
    g_EffectManager.Begin(effect, Technique());
    while (g_EffectManager.NextPass(effect)) {
        // Every pass draws all visible tiles.
        DrawTiles(&effect);
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    // Stages 0 to 2 are unbound so later draws do not sample these textures.
    for (int stage = 0; stage < 3; ++stage) {
        g_TextureManager.Bind(stage, -1);
    }
}

void TNode_FlatOcean::DrawTiles(const TEffectHandle* effect)
{
    const Matrix camera = g_VideoDevice.GetInverseView();
    // Tiles run from 7 tiles before the origin to 6 after. With the camera at x = 1300, bx = 1024,
    // so the first tile starts at -2560 and the last at 4096.
    const float bx = TileOrigin(camera.m[3][0]), bz = TileOrigin(camera.m[3][2]);
    const Matrix viewProjection = g_VideoDevice.GetView() * g_VideoDevice.GetProjection();
    for (int a = 0; a < kTilesASide; ++a) {
        for (int b = 0; b < kTilesASide; ++b) {
            const Matrix tile =
                MatrixTranslation(float(a - kTilesBefore) * kTile + bx, 0.0f, float(b - kTilesBefore) * kTile + bz);
            // The reach of 1 gives the flat tiles a small vertical extent for the view test.
            if (!water::TileInView(tile, kTile, kTileReach)) {
                continue;
            }
            if (effect) {
                g_EffectManager.SetMatrix(*effect, "loc_matrix", tile);
                g_EffectManager.SetMatrix(*effect, "view_proj_matrix", tile * viewProjection);
                // Matrices changed inside a pass reach the shader only after CommitChanges.
                g_EffectManager.CommitChanges(*effect);
            } else {
                g_VideoDevice.SetWorld(tile);
            }
            g_VideoDevice.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kVertices, 0, kTriangles);
        }
    }
}

void TNode_FlatOcean::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }
