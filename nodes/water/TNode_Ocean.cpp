/*
 * Runs one ocean node through its life. Init registers its draw, builds the wave simulation, the
 * static index list and the vertex buffer, and picks either the shader path or the foam-only path.
 * Each Update steps the property fades while the scene plays, drifts the offsets ox and oz,
 * advances the waves and rewrites the vertices. Render fills the reflection target first, then
 * sets the effect's constants and four texture stages, and draws the block of tiles round the
 * camera once per pass. Scene start records every faded value and colour, scene stop puts them
 * back, and commands aim fades at new values over a duration.
 */
#include "nodes/water/TNode_Ocean.h"

#include <algorithm>
#include <cmath>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "media/effect/CEffectManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/water/WaterTiles.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"

namespace {

// The cast is static and unchecked, so the property accessors rely on only ever being handed an
// ocean.
TNode_Ocean& AsOcean(TNode& node) { return static_cast<TNode_Ocean&>(node); }

constexpr float kPi = 3.14159265358979f;
// Towards the sun the water's highlights come from: 70 degrees round, 5 up.
const float kSunVector[4] = {std::cos(5.0f * kPi / 180.0f) * std::sin(70.0f * kPi / 180.0f),
                             std::sin(5.0f * kPi / 180.0f),
                             std::cos(5.0f * kPi / 180.0f) * std::cos(70.0f * kPi / 180.0f), 0.0f};
// Tiles start this many patches before the camera's.
constexpr int kTilesBefore = 7;

}  // namespace

// Each entry ties a property name and its panel group to an accessor that returns the field's
// address in a given ocean. The colour entries hand back the array itself, with all four floats.
TNode_Ocean::TpenaPowValueContainer::TpenaPowValueContainer()
    : TValueContainer({
          {kPropertyFile, "Cubemap", "Textures", [](TNode& n) -> void* { return &AsOcean(n).Cubemap; }},
          {kPropertyFile, "foam", "Textures", [](TNode& n) -> void* { return &AsOcean(n).foam; }},
          {kPropertyColour, "Water_color", "Colors", [](TNode& n) -> void* { return AsOcean(n).Water_color; }},
          {kPropertyColour, "Env_color", "Colors", [](TNode& n) -> void* { return AsOcean(n).Env_color; }},
          {kPropertyFloat, "Height", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).Height; }},
          {kPropertyFloat, "scale", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).scale; }},
          {kPropertyFloat, "Chopy", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).Chopy; }},
          {kPropertyFloat, "deltaX", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).deltaX; }},
          {kPropertyFloat, "deltaZ", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).deltaZ; }},
          {kPropertyFloat, "OffsetY", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).OffsetY; }},
          {kPropertyFloat, "refPow", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).refPow; }},
          {kPropertyFloat, "penaPow", "Wave properties", [](TNode& n) -> void* { return &AsOcean(n).penaPow; }},
      })
{
}

TValueContainer& TNode_Ocean::Container()
{
    // A function-local static: it is built on the first call and shared by every ocean.
    static TpenaPowValueContainer container;
    return container;
}

TNode* TNode_Ocean::Create() { return new TNode_Ocean(); }

// Copies every property field, then reloads the textures so the target draws with the copied
// files. The simulation, the fades and the drift offsets ox and oz are not copied.
void TNode_Ocean::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Ocean&>(source);
    auto& to = static_cast<TNode_Ocean&>(target);
    to.Cubemap = from.Cubemap;
    to.foam = from.foam;
    std::copy(std::begin(from.Water_color), std::end(from.Water_color), to.Water_color);
    std::copy(std::begin(from.Env_color), std::end(from.Env_color), to.Env_color);
    to.Height = from.Height;
    to.scale = from.scale;
    to.Chopy = from.Chopy;
    to.deltaX = from.deltaX;
    to.deltaZ = from.deltaZ;
    to.OffsetY = from.OffsetY;
    to.refPow = from.refPow;
    to.penaPow = from.penaPow;
    to.LoadTextures();
}

// ---- life ----------------------------------------------------------------------------------

void TNode_Ocean::Init()
{
    // renderOrder and the registered draw use the same key, kDrawKey.
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Ocean::Draw, nullptr, kDrawKey);
    waves = std::make_unique<TOceanWaves>();
    // Makes one vertex per grid point: 33 × 33 = 1089 vertices.
    g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex, kVertices);
    BuildIndices();
    // shaders_ has to be known before the cube map file and the texture repeat are chosen, and
    // before LoadTextures runs, because LoadTextures skips the cube map without shaders.
    shaders_ = g_VideoDevice.PixelShaderSupported(2, 0);
    water::SetFile(foam, water::kWaterList, water::kWaterFolder);
    water::SetFile(Cubemap, shaders_ ? "cubemap.dds" : "none", "Data/Textures/");
    if (shaders_) {
        // The normal map is made only on the shader path. Update and Render test normalMap for
        // null, so the fixed-function path runs without it.
        normalMap = std::make_unique<TNormalMapGen>(64, 64);
    }
    reflection = std::make_unique<TReflectionPass>();
    LoadTextures();
    // The waves have not been stepped yet, so this first grid is flat: samples sit at their
    // starting positions with upward normals.
    WriteVertices();
}

void TNode_Ocean::AfterLoad()
{
    // The negated test also catches NaN, so a scale that is NaN or 0 or below becomes 1.
    if (!(scale > 0.0f)) {
        g_Log.Write("Ocean %s: scale %g is not positive; using 1", name, double(scale));
        scale = 1.0f;
    }
    LoadTextures();
}

void TNode_Ocean::Release()
{
    // Only the draw registration, the normal map and the reflection are released here; the waves
    // and the buffers are kept.
    g_Scene.UnregisterDraw(this, &TNode_Ocean::Draw, nullptr);
    normalMap.reset();
    reflection.reset();
}

void TNode_Ocean::LoadTextures()
{
    foamTexture_ = g_TextureManager.Load(foam.fileName, foam.folder, true);
    // Without shaders the cube texture is not loaded and its handle is left default.
    cubeTexture_ = shaders_ ? g_TextureManager.Load(Cubemap.fileName, Cubemap.folder, true) : TTextureHandle{};
}

void TNode_Ocean::BuildIndices()
{
    // Two triangles per quad over 32 × 32 quads gives 2048 triangles and 6144 indices. The largest
    // vertex index is 1088, so every index fits in 16 bits.
    g_BufferManager.CreateIndices(indexBuffer_, kTriangles * 3);
    uint16_t* index = g_BufferManager.LockIndices(indexBuffer_);
    // If the lock fails, the index buffer stays unwritten and nothing retries it.
    if (!index) {
        return;
    }
    constexpr int G = TOceanWaves::kGrid;
    for (int row = 0; row < TOceanWaves::N; ++row) {
        for (int column = 0; column < TOceanWaves::N; ++column) {
            // Rows step by G = 33 because each vertex row has one more point than it has quads.
            // For row 1, column 2 the corners are 35, 36, 69 and 68, giving the triangles (35, 36,
            // 69) and (35, 69, 68).
            const int e = row * G + column;
            const int quad[6] = {e, e + 1, e + G + 1, e, e + G + 1, e + G};
            for (int k : quad) {
                *index++ = uint16_t(k);
            }
        }
    }
    g_BufferManager.UnlockIndices(indexBuffer_);
}

void TNode_Ocean::WriteVertices()
{
    auto* vertex = static_cast<StaticVertex*>(g_BufferManager.LockVertices(vertexBuffer_));
    if (!vertex) {
        return;
    }
    // Shaders read the normal map over ten repeats a tile; the foam alone repeats more often.
    const float repeat = shaders_ ? 0.09375f : 0.9375f;
    const D3DCOLOR colour = shaders_ ? 0xFFFFFFFFu : 0xFFAAAAFFu;
    // i runs along x and j along z. The texture coordinate grows by repeat per vertex, so across a
    // tile's 32 quads it reaches 3 with shaders and 30 without.
    for (int i = 0; i < TOceanWaves::kGrid; ++i) {
        for (int j = 0; j < TOceanWaves::kGrid; ++j) {
            // GridAt gives the last row and column the first ones' samples one patch further on,
            // so each tile's edge lands on its neighbour's first samples.
            const TOceanWaves::GridPoint p = waves->GridAt(i, j, Height);
            *vertex++ = StaticVertex{float(p.x), float(p.y), float(p.z),        p.normal.x,       p.normal.y,
                                     p.normal.z, colour,     repeat * float(i), repeat * float(j)};
        }
    }
    g_BufferManager.UnlockVertices(vertexBuffer_);
}

// ---- play ----------------------------------------------------------------------------------

float& TNode_Ocean::FadedValue(int which)
{
    // The array order must match the Faded enum, because fades_[k] belongs to the value at index
    // k. which must lie in 0 … kFadedCount - 1.
    float* values[kFadedCount] = {&Height, &scale, &Chopy, &penaPow, &refPow, &deltaX, &deltaZ};
    return *values[which];
}

float TNode_Ocean::WrapDrift(float offset, float step)
{
    // fmod keeps the sign of its first argument, so a negative result is lifted by one patch. For
    // example, 5 moved by -10 gives fmod(-5, 128) = -5, which is returned as 123. An infinite or
    // NaN result resets the offset to 0.
    const float moved = std::fmod(offset + step, kPatch);
    if (!std::isfinite(moved)) {
        return 0.0f;
    }
    return moved < 0.0f ? moved + kPatch : moved;
}

float TNode_Ocean::TileOrigin(float camera, float scale)
{
    // A scale of 0 or below counts as 1.
    const float patch = kPatch * (scale > 0.0f ? scale : 1.0f);
    // With camera x = 300 and scale 2, the scaled patch is 256 and trunc(300 / 256) = 1, so the
    // origin is 128 - 64 = 64. Because trunc rounds towards zero, any camera within one scaled
    // patch of 0 on either side gets the origin -64.
    return std::trunc(camera / patch) * kPatch - kPatch / 2.0f;
}

void TNode_Ocean::Update(float seconds)
{
    TNode::Update(seconds);
    // The normal map advances its own clock every frame, whether or not the scene is playing.
    if (normalMap) {
        normalMap->Advance(seconds);
        normalMap->Regenerate();
    }
    // Fades step only while the scene plays; the drift and the waves move at all times.
    if (g_Scene.IsPlaying()) {
        for (int k = 0; k < kFadedCount; ++k) {
            // before keeps the value from before the step, so a scale stepped to 0, below 0 or NaN
            // can be put back.
            const float before = FadedValue(k);
            fades_[size_t(k)].Step(FadedValue(k), seconds);
            // A scale fading through zero would turn the sea inside out: it stops short.
            if (k == kScale && !(scale > 0.0f)) {
                scale = before;
            }
        }
        // Only the three colour channels fade; alpha is left as it is.
        for (int c = 0; c < 3; ++c) {
            waterFades_[c].Step(Water_color[c], seconds);
            envFades_[c].Step(Env_color[c], seconds);
        }
    }
    // Drift speeds are in patch units per second. The offsets are wrapped into 0 … 128 every
    // frame.
    ox = WrapDrift(ox, seconds * deltaX);
    oz = WrapDrift(oz, seconds * deltaZ);
    waves->Step(seconds, Chopy, Height);
    // The vertex buffer is rewritten from the new wave state every frame.
    WriteVertices();
}

void TNode_Ocean::OnSceneStart()
{
    for (int k = 0; k < kFadedCount; ++k) {
        // Begin records each starting value. OnSceneStop later reads it back from the fade's saved
        // field.
        fades_[size_t(k)].Begin(FadedValue(k));
    }
    for (int c = 0; c < 3; ++c) {
        waterFades_[c].Begin(Water_color[c]);
        envFades_[c].Begin(Env_color[c]);
    }
    // The colours are also kept here with all four channels, while their fades cover only three.
    std::copy(std::begin(Water_color), std::end(Water_color), savedWater_);
    std::copy(std::begin(Env_color), std::end(Env_color), savedEnv_);
}

void TNode_Ocean::OnSceneStop()
{
    for (int k = 0; k < kFadedCount; ++k) {
        // The value and its fade's target are both set back to the saved start, so they agree once
        // the scene stops.
        FadedValue(k) = fades_[size_t(k)].target = fades_[size_t(k)].saved;
    }
    std::copy(std::begin(savedWater_), std::end(savedWater_), Water_color);
    std::copy(std::begin(savedEnv_), std::end(savedEnv_), Env_color);
    // The colour fades' targets are set back to the restored colours, as the value fades' targets
    // are above.
    for (int c = 0; c < 3; ++c) {
        waterFades_[c].target = Water_color[c];
        envFades_[c].target = Env_color[c];
    }
}

void TNode_Ocean::OnCommand(const char* command, int count, const TCommandText* params)
{
    // Each fade is aimed from the value's current amount to the parsed target over the parsed
    // duration. CommandFloat is given 0 as its fallback for both numbers.
    auto aim = [&](int which, const char* value, const char* duration) {
        fades_[size_t(which)].Aim(FadedValue(which), CommandFloat(value, 0.0f), CommandFloat(duration, 0.0f));
    };
    if (scene::EqualsNoCase(command, "setWave")) {
        // setWave takes height, scale, chopiness and duration. With fewer than four parameters the
        // command is ignored.
        if (count < 4) {
            return;
        }
        aim(kHeight, params[0], params[3]);
        // A scale target of 0 or below is refused and logged, while height and chopiness are still
        // aimed. Update separately holds back a scale fade that would cross zero.
        if (CommandFloat(params[1], 0.0f) > 0.0f) {
            aim(kScale, params[1], params[3]);
        } else {
            g_Log.Write("Ocean %s: setWave scale %s is not positive; the scale stays", name, params[1]);
        }
        aim(kChopy, params[2], params[3]);
    } else if (scene::EqualsNoCase(command, "setDir")) {
        if (count < 3) {
            return;
        }
        // setDir takes the x drift, the z drift and the duration.
        aim(kDeltaX, params[0], params[2]);
        aim(kDeltaZ, params[1], params[2]);
    } else if (scene::EqualsNoCase(command, "setRefl")) {
        if (count < 3) {
            return;
        }
        // setRefl takes penaPow first, then refPow, then the duration.
        aim(kPenaPow, params[0], params[2]);
        aim(kRefPow, params[1], params[2]);
    } else if (scene::EqualsNoCase(command, "setWtColor") || scene::EqualsNoCase(command, "setEnvColor")) {
        if (count < 4) {
            return;
        }
        const bool water = scene::EqualsNoCase(command, "setWtColor");
        float* colour = water ? Water_color : Env_color;
        TFade* fades = water ? waterFades_ : envFades_;
        for (int c = 0; c < 3; ++c) {
            // Colour channels arrive as 0 … 255 and are stored as 0 … 1, so a parameter of 51 aims
            // at 0.2.
            fades[c].Aim(colour[c], CommandFloat(params[c], 0.0f) / 255.0f, CommandFloat(params[3], 0.0f));
        }
    } else {
        // Any other command goes to the base node.
        TNode::OnCommand(command, count, params);
    }
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_Ocean::Draw(TNode* node) { node->Render(); }

void TNode_Ocean::Render()
{
    // The effect is looked up every frame. With no shaders, or with an effect that is not found
    // (index below 0), the fixed-function path is taken.
    const TEffectHandle effect = shaders_ ? g_EffectManager.Find(kEffect) : TEffectHandle{};
    const bool withEffect = effect.index >= 0;
    if (withEffect && reflection) {
        // The mirror is drawn before anything is bound here, because it switches the render target
        // and the view. The water then samples its target at stage 2. OffsetY serves as both the
        // mirror height and the clip height, and the clear colour is 0.
        reflection->Render(OffsetY, OffsetY, 0);
    }
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_BufferManager.BindIndices(indexBuffer_);
    // The fixed-function path draws the foam alone. It then resets the world matrix, because
    // DrawTiles set it for each tile.
    if (!withEffect) {
        g_TextureManager.Bind(0, foamTexture_.index);
        DrawTiles(nullptr);
        g_VideoDevice.SetWorld(Matrix::Identity());
        return;
    }
    const Matrix camera = g_VideoDevice.GetInverseView();
    // The translation row of the inverse view is the camera's position in the world.
    const float viewPosition[4] = {camera.m[3][0], camera.m[3][1], camera.m[3][2], 1.0f};
    g_EffectManager.SetFloatArray(effect, "view_position", viewPosition, 4);
    g_EffectManager.SetFloatArray(effect, "sun_vec", kSunVector, 4);
    // waterColor and waterColor2 receive all four channels, alpha included.
    g_EffectManager.SetFloatArray(effect, "waterColor", Water_color, 4);
    g_EffectManager.SetFloatArray(effect, "waterColor2", Env_color, 4);
    g_EffectManager.SetFloat(effect, "refPow", refPow);
    g_EffectManager.SetFloat(effect, "penaPow", penaPow);
    g_TextureManager.Bind(0, normalMap ? normalMap->NormalMap() : -1);
    g_TextureManager.Bind(1, cubeTexture_.index);
    g_TextureManager.Bind(2, reflection ? reflection->Target() : -1);
    g_TextureManager.Bind(3, foamTexture_.index);
    g_EffectManager.Begin(effect, kTechnique);
    while (g_EffectManager.NextPass(effect)) {
        DrawTiles(&effect);
        g_EffectManager.EndPass(effect);
    }
    g_EffectManager.End(effect);
    // All four stages are unbound after drawing, so later draws do not pick up the water's
    // textures.
    for (int stage = 0; stage < 4; ++stage) {
        g_TextureManager.Bind(stage, -1);
    }
}

Matrix TNode_Ocean::TileMatrix(float tx, float tz, float bx, float bz) const
{
    // The scale applies to the translation as well, so the tile block and the drift scale about
    // the world origin.
    const float s = scale > 0.0f ? scale : 1.0f;
    Matrix tile = MatrixScaling(s, s, s);
    // Tile offset, drift and block origin add up in patch units before scaling. For example, tx
    // 128, drift 10 and origin 64 at scale 2 put the tile at (128 + 10 + 64) × 2 = 404.
    tile.m[3][0] = (tx + ox + bx) * s;
    // The height is not scaled: OffsetY raises the water in world units.
    tile.m[3][1] = OffsetY;
    tile.m[3][2] = (tz + oz + bz) * s;
    return tile;
}

void TNode_Ocean::DrawTiles(const TEffectHandle* effect)
{
    const Matrix camera = g_VideoDevice.GetInverseView();
    const float s = scale > 0.0f ? scale : 1.0f;
    const float bx = TileOrigin(camera.m[3][0], s), bz = TileOrigin(camera.m[3][2], s);
    const Matrix viewProjection = g_VideoDevice.GetView() * g_VideoDevice.GetProjection();
    for (int a = 0; a < kTilesASide; ++a) {
        for (int b = 0; b < kTilesASide; ++b) {
            // a and b run from 0 to 13 and kTilesBefore is 7, so tiles lie from seven patches
            // before the origin to six after: tx runs from -896 to 768.
            const float tx = float(a - kTilesBefore) * kPatch, tz = float(b - kTilesBefore) * kPatch;
            const Matrix tile = TileMatrix(tx, tz, bx, bz);
            // Tiles outside the view are skipped, with kWaveReach allowed for the displaced waves.
            if (!water::TileInView(tile, kPatch, kWaveReach)) {
                continue;
            }
            if (effect) {
                g_EffectManager.SetMatrix(*effect, "loc_matrix", tile);
                // The effect gets the tile's world matrix and the combined world-view-projection,
                // both recomputed for each tile. CommitChanges is needed inside a pass for the new
                // values to apply.
                g_EffectManager.SetMatrix(*effect, "view_proj_matrix", tile * viewProjection);
                g_EffectManager.CommitChanges(*effect);
            } else {
                g_VideoDevice.SetWorld(tile);
            }
            // Every tile draws the same vertex and index buffers that Render bound.
            g_VideoDevice.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kVertices, 0, kTriangles);
        }
    }
}

void TNode_Ocean::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }
