#pragma once
// The sun: a direction (the node's local +Y axis), a disc drawn where that direction meets the
// screen and a chain of lens-flare sprites across the screen's centre, all dimmed by how much of
// the sun the scene hides (occlusion queries, read a frame late without waiting). Its colour and
// brightness fade by commands during play.

#include <array>

#include "math/Vector.h"
#include "media/image/CTextureManager.h"
#include "nodes/environment/TOcclusionProbe.h"
#include "nodes/objects/TFade.h"
#include "platform/gpu/D3D9Types.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_Sun : public TNode {
public:
    static constexpr const char* kTypeName = "Sun";
    static constexpr const char* kPanel = "IDD_Sun";
    static constexpr const char* kCoronaFolder = "Data/Textures/Sun/";
    static constexpr int kDrawKey = 20;
    // The occlusion proxy stands this far from the camera towards the sun, this large.
    static constexpr float kProxyDistance = 350.0f;
    static constexpr float kProxySize = 25.0f;
    // Off the view axis by more than this, the sun is not drawn; within the growth cone its disc
    // grows towards the centre.
    static constexpr float kVisibleCone = 35.0f;
    static constexpr float kGrowthCone = 22.0f;
    static constexpr int kCoronaCount = 4;
    static constexpr int kFlareCount = 6;

    class TSun_SizeMaxValueContainer : public TValueContainer {
    public:
        TSun_SizeMaxValueContainer();
    };
    static TValueContainer& Container();

    struct FlareElement {
        float offset;  // along the line from the sun through the screen's centre
        int texture;   // corona index
        float size;    // a fraction of the viewport's height
        int r, g, b;
    };
    static const std::array<FlareElement, kFlareCount> kFlares;

    // One sprite in viewport fractions (y down).
    struct Sprite {
        float left, top, width, height;
        D3DCOLOR colour;
        int corona;
    };

    // The disc, then the flares in table order.
    using SpriteSet = std::array<Sprite, 1 + kFlareCount>;

    // Where the sun stands in this view, before occlusion.
    struct Placement {
        bool shown = false;     // within the visible cone, in front
        float coneDegrees = 0;  // off the view axis
        float sx = 0, sy = 0;   // on the screen, viewport fractions with y down
    };

    TNode_Sun();
    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void OnCommand(const char* command, int count, const TCommandText* params) override;
    void ShowPanel(bool show) override;

    // Towards the sun, of unit length; zero for a degenerate rotation (such a sun is not drawn).
    Vec3 Direction() const;
    // `view` with its translation removed and `projection` place the sun.
    Placement Locate(const Matrix& world, const Matrix& view, const Matrix& projection) const;
    // The disc and the flares for a placement and a visibility (sun power included); widths
    // scaled by `widthScale` so that they stay round off a 4:3 screen.
    SpriteSet Sprites(const Placement& at, float visibility, float widthScale) const;
    // The share of the sun the scene leaves visible, times sun_pow: sun_pow when nothing is
    // measured.
    float Visibility() const;

    float sun_color[4] = {230.0f / 255.0f, 180.0f / 255.0f, 55.0f / 255.0f, 1.0f};
    float sun_pow = 1.0f;
    float Sun_SizeMin = 0.35f;
    float Sun_SizeMax = 0.75f;
    // Stored with the scene; they do not change the picture.
    float R = 0.2f, G = 0.2f, B = 0.2f;
    std::array<TTextureHandle, kCoronaCount> coronas;
    TFade colourFades[3];
    TFade powerFade;
    float savedAlpha = 1.0f;

private:
    static void Draw(TNode* node);
    void MeasureOcclusion(const Vec3& proxyAt);
    void DrawSprites(const SpriteSet& sprites);

    TOcclusionProbe probe_;
    int spriteBuffer_ = -1;
};
