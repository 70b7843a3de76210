/*
 * Implements the lighting modifier for a model. Attaching registers its own draw and hides the
 * owner's normal drawing. Releasing unregisters the draw and shows the owner again. Render draws
 * the owner's mesh with the lighting effect, using lights gathered from the scene on every call.
 */
#include "nodes/environment/TNode_GFX_PerPixelLighting.h"

#include "media/effect/CEffectManager.h"
#include "nodes/environment/TLightCollection.h"
#include "nodes/objects/TNode_Model.h"
#include "scene/IEditorWidgets.h"
#include "scene/TScene.h"

TNode_GFX* TNode_GFX_PerPixelLighting::Create() { return new TNode_GFX_PerPixelLighting(); }

// The modifier has no settings of its own, so copying does nothing.
void TNode_GFX_PerPixelLighting::CopySettings(const TNode_GFX&, TNode_GFX&) {}

void TNode_GFX_PerPixelLighting::AttachTo(TNode* node)
{
    owner = node;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_PerPixelLighting::Draw, kDrawKey);
    if (owner) {
        // The model's own drawing is switched off so that the model is not drawn twice, once unlit
        // and once lit.
        owner->hiddenByModifier = true;
    }
}

void TNode_GFX_PerPixelLighting::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_PerPixelLighting::Draw);
    if (owner) {
        owner->hiddenByModifier = false;
    }
}

void TNode_GFX_PerPixelLighting::Draw(TNode_GFX* modifier) { modifier->Render(); }

void TNode_GFX_PerPixelLighting::SetLightParameters(const TEffectHandle& effect, const TLightSet& lights,
                                                    const TNode_Model& model)
{
    const float modelColour[4] = {model.R, model.G, model.B, model.Alpha};
    // With no ambient light, the model's R, G, B and Alpha take the ambient slot. With one, the
    // fourth channel is 1.
    g_EffectManager.SetFloatArray(effect, "Ambient", lights.hasAmbient ? lights.ambient : modelColour, 4);
    // All four slots are always sent, 16 floats per array. Slots beyond directionCount hold zeros.
    g_EffectManager.SetFloatArray(effect, "DirColor", &lights.colours[0][0], 4 * TLightSet::kMaxDirectionLights);
    g_EffectManager.SetFloatArray(effect, "Dir", &lights.directions[0][0], 4 * TLightSet::kMaxDirectionLights);
}

void TNode_GFX_PerPixelLighting::Render()
{
    auto* model = static_cast<TNode_Model*>(owner);
    // The owner is treated as a model without any check. If it is null, or its BeginDraw fails,
    // nothing is drawn this frame.
    if (!model || !model->BeginDraw()) {
        return;
    }
    TEffectHandle effect = g_EffectManager.Find(kEffect);
    if (effect.index < 0) {
        // Without the lighting effect the model still shows, as it draws itself.
        effect = model->Effect();
    }
    model->SetEffectParameters(effect);
    SetLightParameters(effect, CollectLights(g_Scene), *model);
    model->DrawMesh(effect);
}

void TNode_GFX_PerPixelLighting::ShowPanel(bool show) { ShowEditorPanel(kPanel, show); }
