/*
 * Implements what all light nodes share. Init gives the light render order 0, registers its marker
 * drawing and adds it to the scene group named by its type, which CollectLights reads. Release
 * undoes both. The panel code keeps three 0 to 100 colour sliders and a colour swatch in step with
 * R, G and B, and passes anything else to the subtype's extra hooks.
 */
#include "nodes/environment/TNode_Light.h"

#include "math/Scalar.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"

void TNode_Light::Init()
{
    renderOrder = kDrawKey;
    g_Scene.RegisterDraw(this, &TNode_Light::Draw, nullptr, kDrawKey);
    // Joining the group named by the type is what lets CollectLights find this light.
    g_Scene.JoinGroup(this, TypeName());
    // A dirty count of 2 makes UpdateTransform recompute the world transform on the next updates,
    // so the marker bounds are set from the start.
    transformDirty = 2;
}

void TNode_Light::Release()
{
    g_Scene.UnregisterDraw(this, &TNode_Light::Draw, nullptr);
    g_Scene.LeaveGroup(this, TypeName());
}

void TNode_Light::Draw(TNode* node) { node->Render(); }

void TNode_Light::Update(float)
{
    // UpdateTransform counts the dirty frames down itself.
    if (UpdateTransform()) {
        EditorMeshBounds(Marker(), world, position, bounds);
    }
}

void TNode_Light::Render()
{
    // The marker is drawn only when helpers are shown or the light is selected, so a light is
    // invisible in normal play.
    if (g_Scene.ShowHelpers() || selected) {
        DrawEditorMesh(Marker(), world);
    }
}

D3DCOLOR TNode_Light::SwatchColour() const
{
    // R = 1, G = 0, B = 0 gives 0xFFFF0000.
    return D3DCOLOR(0xFF000000u | UnitToByte(R) << 16 | UnitToByte(G) << 8 | UnitToByte(B));
}

void TNode_Light::ShowPanel(bool show)
{
    if (ShowEditorPanel(Panel(), show)) {
        SyncPanel();
    }
}

void TNode_Light::SyncPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    // Sliders hold channel × 100, so R 0.5 shows as 50. Moving a slider back multiplies by 0.01.
    widgets.SetSliderPosition(Widget("R").c_str(), int(R * 100.0f));
    widgets.SetSliderPosition(Widget("G").c_str(), int(G * 100.0f));
    widgets.SetSliderPosition(Widget("B").c_str(), int(B * 100.0f));
    widgets.SetColour(Widget("CLR").c_str(), SwatchColour());
    // The subtype's extra widgets are refreshed last, after this method's own check for a null
    // widget set.
    SyncExtraWidgets();
}

void TNode_Light::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    float* channels[3] = {&R, &G, &B};
    const char* names[3] = {"R", "G", "B"};
    // Only the first moved colour slider is handled, and the method returns right after it.
    for (int c = 0; c < 3; ++c) {
        if (widgets.SliderMoved(Widget(names[c]).c_str())) {
            *channels[c] = float(widgets.GetSliderPosition(Widget(names[c]).c_str())) * 0.01f;
            SyncPanel();
            return;
        }
    }
    if (widgets.ColourChosen(Widget("CLR").c_str())) {
        float rgb[3] = {};
        widgets.GetColour(Widget("CLR").c_str(), rgb);
        R = rgb[0];
        G = rgb[1];
        B = rgb[2];
        SyncPanel();
        return;
    }
    // The panel is refreshed only when the subtype reports that it handled the event.
    if (OnExtraPanelEvent()) {
        SyncPanel();
    }
}
