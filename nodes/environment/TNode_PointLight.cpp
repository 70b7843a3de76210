/*
 * Implements the point light. Beyond the shared colour it holds a Radius, which is saved, loaded,
 * copied and edited through an extra half-unit slider. When selected, it draws its reach as three
 * circles.
 */
#include "nodes/environment/TNode_PointLight.h"

#include "app/CVideoDevice.h"
#include "scene/IEditorWidgets.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// The circles are drawn with these two colours, which the drawing call takes as near and far.
constexpr D3DCOLOR kRadiusNear = 0xFFFFE080;
constexpr D3DCOLOR kRadiusFar = 0xFF806020;
// Slider steps of the radius: half a unit each.
constexpr float kRadiusStep = 0.5f;

}  // namespace

TNode* TNode_PointLight::Create() { return new TNode_PointLight(); }

void TNode_PointLight::CopyFields(const TNode& source, TNode& target)
{
    const auto& from = static_cast<const TNode_PointLight&>(source);
    auto& to = static_cast<TNode_PointLight&>(target);
    to.R = from.R;
    to.G = from.G;
    to.B = from.B;
    to.Radius = from.Radius;
}

void TNode_PointLight::Init()
{
    position = Vec3{0.0f, 0.0f, 0.0f};
    scale = Vec3{1.0f, 1.0f, 1.0f};
    // Position and scale are reset before the base Init registers the light and marks its
    // transform dirty.
    TNode_Light::Init();
}

void TNode_PointLight::Render()
{
    // The shared marker is drawn first, and the selected-only circles go on top.
    TNode_Light::Render();
    if (selected) {
        // Its reach in each of the three planes through it.
        for (int plane = 0; plane < 3; ++plane) {
            g_VideoDevice.DrawCircle(position.x, position.y, position.z, Radius, plane, kRadiusNear, kRadiusFar, true);
        }
    }
}

void TNode_PointLight::SaveProperties(TSceneWriter& writer)
{
    writer.WriteFloat("Radius", Radius);
    writer.WriteFloat("R", R);
    writer.WriteFloat("G", G);
    writer.WriteFloat("B", B);
}

void TNode_PointLight::LoadProperties(const TSceneElement& properties)
{
    // Every key is optional. A missing "Radius" keeps the current radius.
    properties.ReadFloat("Radius", Radius, TSceneElement::kOptional);
    properties.ReadFloat("R", R, TSceneElement::kOptional);
    properties.ReadFloat("G", G, TSceneElement::kOptional);
    properties.ReadFloat("B", B, TSceneElement::kOptional);
}

void TNode_PointLight::SyncExtraWidgets()
{
    // No null check is needed here because the base SyncPanel has already checked g_EditorWidgets
    // before calling this. Radius 4 becomes slider position 8, and fractions below half a unit are
    // truncated.
    g_EditorWidgets->SetSliderPosition("IDPL_Radius", int(Radius / kRadiusStep));
}

bool TNode_PointLight::OnExtraPanelEvent()
{
    // This is also called only from the base OnPanelEvent after its null check. Returning false
    // tells the base to skip the panel refresh.
    if (!g_EditorWidgets->SliderMoved("IDPL_Radius")) {
        return false;
    }
    Radius = float(g_EditorWidgets->GetSliderPosition("IDPL_Radius")) * kRadiusStep;
    return true;
}
