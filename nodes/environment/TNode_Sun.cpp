/*
 * Draws a sun node as screen sprites. Each frame, Locate turns the node's direction into a screen
 * point. MeasureOcclusion then draws an arrow-mesh proxy far along that direction through the
 * occlusion probe, and the disc and flares from Sprites are dimmed by the resulting visibility and
 * added onto the image. The probe's answers come back later, so the dimming follows counts read
 * from earlier measurements. Colour and power fade by commands only during play; OnSceneStart
 * hands the fades the current values, and OnSceneStop puts them back, with the colour's alpha kept
 * aside because the fades cover only red, green and blue.
 */
#include "nodes/environment/TNode_Sun.h"

#include <cmath>

#include "app/CLog.h"
#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "media/mesh/CBufferManager.h"
#include "media/mesh/TEMDMesh.h"
#include "nodes/logic/EditorMeshes.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Indexed by a sprite's corona number: 0 is the disc, 1 to 3 the flares' pictures, and the last
// two name the same file.
constexpr const char* kCoronaFiles[TNode_Sun::kCoronaCount] = {"corona.tga", "coronacircle.tga", "coronaringa.tga",
                                                               "coronaringa.tga"};
// Sprites are drawn as a 4:3 screen's squares: width = 0.75 × height in viewport fractions.
constexpr float kSquareOn43 = 0.75f;
// The depth written with each quad; the depth test is off while sprites are drawn.
constexpr float kSpriteDepth = 0.75f;

TNode_Sun& AsSun(TNode& node) { return static_cast<TNode_Sun&>(node); }

// Packs four channels, each 0 to 255, into one D3DCOLOR as alpha, red, green, blue from the top
// byte down.
D3DCOLOR Argb(unsigned a, unsigned r, unsigned g, unsigned b) { return D3DCOLOR(a << 24 | r << 16 | g << 8 | b); }

}  // namespace

// Each row holds an offset along the sun-centre line, a corona index, a size as a fraction of
// viewport height, and red, green, blue from 0 to 255. Negative offsets fall on the sun's side of
// the centre, positive ones past it.
const std::array<TNode_Sun::FlareElement, TNode_Sun::kFlareCount> TNode_Sun::kFlares = {{
    {-0.75f, 3, 0.12f, 50, 30, 5},
    {-0.25f, 2, 0.17f, 128, 50, 50},
    {0.05f, 1, 0.21f, 64, 25, 25},
    {0.5f, 2, 0.17f, 128, 50, 50},
    {0.65f, 3, 0.12f, 60, 30, 60},
    {0.95f, 1, 0.15f, 50, 20, 35},
}};

// Exposes the colour, the power and the two disc sizes to the editor; sun_color is returned as the
// array itself, the rest by address.
TNode_Sun::TSun_SizeMaxValueContainer::TSun_SizeMaxValueContainer()
    : TValueContainer({
          {kPropertyColour, "sun_color", "Properties", [](TNode& n) -> void* { return AsSun(n).sun_color; }},
          {kPropertyFloat, "sun_pow", "Properties", [](TNode& n) -> void* { return &AsSun(n).sun_pow; }},
          {kPropertyFloat, "Sun_SizeMin", "Properties", [](TNode& n) -> void* { return &AsSun(n).Sun_SizeMin; }},
          {kPropertyFloat, "Sun_SizeMax", "Properties", [](TNode& n) -> void* { return &AsSun(n).Sun_SizeMax; }},
      })
{
}

TValueContainer& TNode_Sun::Container()
{
    static TSun_SizeMaxValueContainer container;
    return container;
}

TNode_Sun::TNode_Sun() = default;

TNode* TNode_Sun::Create() { return new TNode_Sun(); }

// Copies the editable and stored values and the corona handles; the fades, savedAlpha, the probe
// and the sprite buffer stay the target's own.
void TNode_Sun::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_Sun&>(source);
    auto& to = static_cast<TNode_Sun&>(target);
    std::copy(std::begin(from.sun_color), std::end(from.sun_color), to.sun_color);
    to.sun_pow = from.sun_pow;
    to.Sun_SizeMin = from.Sun_SizeMin;
    to.Sun_SizeMax = from.Sun_SizeMax;
    to.R = from.R;
    to.G = from.G;
    to.B = from.B;
    to.coronas = from.coronas;
}

// Only a missing disc picture is logged here; DrawSprites skips any sprite whose picture is
// missing.
void TNode_Sun::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Sun::Draw, nullptr, kDrawKey);
    g_Scene.JoinGroup(this, kTypeName);
    probe_.Create();
    g_BufferManager.CreateScreenQuad(spriteBuffer_);
    for (int i = 0; i < kCoronaCount; ++i) {
        coronas[size_t(i)] = g_TextureManager.Load(kCoronaFiles[i], kCoronaFolder, true);
    }
    if (!g_TextureManager.Texture(coronas[0].index)) {
        g_Log.Write("Sun: without %s%s the disc is not drawn", kCoronaFolder, kCoronaFiles[0]);
    }
    transformDirty = 2;
}

void TNode_Sun::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Sun::Draw, nullptr);
    g_Scene.LeaveGroup(this, kTypeName);
    probe_.Release();
}

// ---- scene file ----------------------------------------------------------------------------

void TNode_Sun::SaveProperties(TSceneWriter& writer)
{
    // Only the rotation and R, G, B are written here.
    writer.WriteRotationPart(rotation);
    writer.WriteFloat("R", R);
    writer.WriteFloat("G", G);
    writer.WriteFloat("B", B);
}

void TNode_Sun::LoadProperties(const TSceneElement& properties)
{
    // R, G and B are optional, and a file without them leaves the current values. A rotation that
    // maps +Y to zero length is logged, since Locate then never shows the sun.
    properties.ReadRotationPart(rotation);
    properties.ReadFloat("R", R, TSceneElement::kOptional);
    properties.ReadFloat("G", G, TSceneElement::kOptional);
    properties.ReadFloat("B", B, TSceneElement::kOptional);
    if (Vec3LengthSq(Direction()) == 0.0f) {
        g_Log.Write("Sun %s: its rotation points nowhere; the sun is not drawn", name);
    }
    transformDirty = 2;
}

// ---- play ----------------------------------------------------------------------------------

void TNode_Sun::Update(float seconds)
{
    // The bounds follow the arrow mesh only when the transform changed.
    if (UpdateTransform()) {
        EditorMeshBounds(EditorMesh::kArrow, world, position, bounds);
    }
    if (g_Scene.IsPlaying()) {
        // Red, green and blue each step through their own fade, only during play.
        for (int c = 0; c < 3; ++c) {
            colourFades[c].Step(sun_color[c], seconds);
        }
        powerFade.Step(sun_pow, seconds);
    }
}

void TNode_Sun::OnSceneStart()
{
    for (int c = 0; c < 3; ++c) {
        colourFades[c].Begin(sun_color[c]);
    }
    // Alpha has no fade, so it is kept here and restored by OnSceneStop.
    savedAlpha = sun_color[3];
    powerFade.Begin(sun_pow);
}

void TNode_Sun::OnSceneStop()
{
    for (int c = 0; c < 3; ++c) {
        sun_color[c] = colourFades[c].target = colourFades[c].saved;
    }
    sun_color[3] = savedAlpha;
    sun_pow = powerFade.target = powerFade.saved;
}

void TNode_Sun::OnCommand(const char* command, int count, const TCommandText* params)
{
    // Power fade commands are tried before colour fade ones; the first that takes the command ends
    // it, and the rest go on to the base node.
    if (FadeCommand(command, count, params, sun_pow, powerFade) ||
        ColourFadeCommand(command, count, params, sun_color, colourFades)) {
        return;
    }
    TNode::OnCommand(command, count, params);
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_Sun::Draw(TNode* node) { node->Render(); }

Vec3 TNode_Sun::Direction() const { return Vec3Normalize(Vec3TransformNormal(Vec3{0.0f, 1.0f, 0.0f}, rotation)); }

TNode_Sun::Placement TNode_Sun::Locate(const Matrix& worldMatrix, const Matrix& view, const Matrix& projection) const
{
    Placement at;
    // Only the rotation of world times view is kept; the sun is a direction, so moving the camera
    // or the node never shifts it on screen.
    Matrix turn = worldMatrix * view;
    turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
    const Vec3 s = Vec3TransformCoord(Direction() * kProxyDistance, turn);
    if (!(s.z > 0.0f)) {
        return at;  // behind the viewer, or no direction at all
    }
    // The angle off the view axis, in degrees. A point at (0, 0, 350) gives 0; one at (350, 0,
    // 350) gives 45, past the 35-degree cone.
    at.coneDegrees = std::atan2(std::sqrt(s.x * s.x + s.y * s.y), s.z) * kRadiansToDegrees;
    if (!(at.coneDegrees <= kVisibleCone)) {
        return at;
    }
    const Vec4 clip = Vec3Transform(s, projection);
    if (!(clip.w > 0.0f)) {
        return at;
    }
    // Converts clip space to viewport fractions with y down: NDC (0, 0) becomes (0.5, 0.5), and
    // NDC (1, 1) becomes the top-right corner (1, 0).
    at.sx = (clip.x / clip.w + 1.0f) * 0.5f;
    at.sy = (1.0f - clip.y / clip.w) * 0.5f;
    at.shown = true;
    return at;
}

TNode_Sun::SpriteSet TNode_Sun::Sprites(const Placement& at, float visibility, float widthScale) const
{
    SpriteSet sprites;
    // The disc height grows linearly inside the growth cone. At 11 degrees with the defaults it is
    // 0.35 + 0.75 × 11/22 = 0.725; at 22 degrees or more it stays 0.35.
    float h = Sun_SizeMin;
    if (at.coneDegrees >= 0.0f && at.coneDegrees < kGrowthCone) {
        h += Sun_SizeMax * (kGrowthCone - at.coneDegrees) / kGrowthCone;
    }
    // w turns heights into widths: on a 4:3 screen with widthScale 1, a sprite 0.4 high is 0.3
    // wide and so shows square.
    const float w = kSquareOn43 * widthScale;
    sprites[0] = Sprite{at.sx - 0.5f * w * h,
                        at.sy - 0.5f * h,
                        w * h,
                        h,
                        Argb(UnitToByte(sun_color[3] * visibility), UnitToByte(sun_color[0] * visibility),
                             UnitToByte(sun_color[1] * visibility), UnitToByte(sun_color[2] * visibility)),
                        0};
    // Flares keep their table colour and take visibility only as alpha, whereas the disc above
    // scales all four channels of sun_color by it.
    const unsigned alpha = UnitToByte(visibility);
    for (size_t i = 0; i < kFlares.size(); ++i) {
        const FlareElement& flare = kFlares[i];
        // Each flare sits on the line from the sun through the centre. With the sun at sx 0.8,
        // offset 0.5 gives px 0.35, past the centre, and offset -0.75 gives 0.725, on the sun's
        // side.
        const float px = 0.5f - flare.offset * (at.sx - 0.5f);
        const float py = 0.5f - flare.offset * (at.sy - 0.5f);
        sprites[i + 1] = Sprite{px - 0.5f * w * flare.size,
                                py - 0.5f * flare.size,
                                w * flare.size,
                                flare.size,
                                Argb(alpha, unsigned(flare.r), unsigned(flare.g), unsigned(flare.b)),
                                flare.texture};
    }
    return sprites;
}

float TNode_Sun::Visibility() const
{
    // Without queries or without the arrow mesh, nothing is measured and only power dims the sun.
    // With them, a proxy covering no pixels counts as fully visible.
    if (!probe_.Available() || !EditorMeshFile(EditorMesh::kArrow)) {
        return sun_pow;
    }
    return probe_.Visibility(1.0f) * sun_pow;
}

void TNode_Sun::MeasureOcclusion(const Vec3& proxyAt)
{
    TEMDMesh* proxy = EditorMeshFile(EditorMesh::kArrow);
    if (!probe_.Available() || !proxy) {
        return;
    }
    // The proxy stands in world space at proxyAt, kProxySize large, turned like the node.
    proxy->SetRotationMatrix(rotation);
    proxy->SetSize(kProxySize);
    proxy->SetPosition(proxyAt.x, proxyAt.y, proxyAt.z);
    // The proxy stands beyond the far plane: clamped in depth, it still meets the depth test
    // against everything drawn.
    g_VideoDevice.SetRenderState(D3DRS_DEPTHCLAMP_EXT, 1);
    probe_.Measure([proxy] { proxy->Draw(); });
    g_VideoDevice.SetRenderState(D3DRS_DEPTHCLAMP_EXT, 0);
}

void TNode_Sun::Render()
{
    // The arrow helper is drawn only outside play, when helpers are shown or the node is selected.
    if (!g_Scene.IsPlaying() && (g_Scene.ShowHelpers() || selected)) {
        DrawEditorMesh(EditorMesh::kArrow, world);
    }
    const Matrix view = g_VideoDevice.GetView();
    const Placement at = Locate(g_VideoDevice.GetWorld(), view, g_VideoDevice.GetProjection());
    // Occlusion is measured only while the sun is placed on screen, so the probe's last counts may
    // date from before it left view.
    if (!at.shown) {
        return;
    }
    const Matrix inverseView = g_VideoDevice.GetInverseView();
    // The camera position is the inverse view's translation row; the proxy stands kProxyDistance
    // from it along the direction.
    const Vec3 camera{inverseView.m[3][0], inverseView.m[3][1], inverseView.m[3][2]};
    MeasureOcclusion(camera + Direction() * kProxyDistance);
    DrawSprites(Sprites(at, Visibility(), g_VideoDevice.WidthScale()));
}

void TNode_Sun::DrawSprites(const SpriteSet& sprites)
{
    // The depth test is off so sprites lie over everything; source colour times source alpha is
    // added onto the target.
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // Light added to the sky, whatever the node drawn before left set.
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_VideoDevice.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_BufferManager.BindVertices(0, spriteBuffer_);
    // Every sprite reuses the single quad in spriteBuffer_, which is rewritten and then drawn
    // before the next sprite.
    for (const Sprite& sprite : sprites) {
        const int texture = coronas[size_t(sprite.corona)].index;
        // A missing picture would show as a plain square: leave that sprite out.
        if (!g_TextureManager.Texture(texture)) {
            continue;
        }
        g_TextureManager.Bind(0, texture);
        g_BufferManager.WriteQuad(spriteBuffer_, sprite.left, sprite.top, sprite.width, sprite.height, sprite.colour,
                                  0.0f, 0.0f, 1.0f, 1.0f, kSpriteDepth);
        g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    // Only blending and the depth test are set back; the blend factors and texture stage states
    // stay as set above.
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
}

void TNode_Sun::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }
