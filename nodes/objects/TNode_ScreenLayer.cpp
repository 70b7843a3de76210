/*
 * Draws one full-screen quad, tinted by Color and textured, in a draw slot registered at order
 * Layer(). Power is the quad's opacity. During play it is driven by powerFade: its value is handed
 * to the fade at scene start and read back from the fade at stop. The texture, the destination
 * blend and the panel come from LayerTexture(), DestinationBlend() and Panel(). LayerProperties
 * lets each layer type give its bool property its own name.
 */
#include "nodes/objects/TNode_ScreenLayer.h"

#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "media/mesh/CBufferManager.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TScene.h"

namespace {

TNode_ScreenLayer& AsLayer(TNode& node) { return static_cast<TNode_ScreenLayer&>(node); }

}  // namespace

// Every layer type's flag is stored in `flag`, whatever flagName it is shown under.
std::vector<TPropertyDecl> TNode_ScreenLayer::LayerProperties(const char* flagName)
{
    return {
        {kPropertyFile, "Texture", "Properties", [](TNode& n) -> void* { return &AsLayer(n).Texture; }},
        {kPropertyColour, "Color", "Properties", [](TNode& n) -> void* { return AsLayer(n).Color; }},
        {kPropertyBool, flagName, "Properties", [](TNode& n) -> void* { return &AsLayer(n).flag; }},
        {kPropertyFloat, "Power", "Properties", [](TNode& n) -> void* { return &AsLayer(n).Power; }},
    };
}

void TNode_ScreenLayer::CopyLayer(const TNode_ScreenLayer& from, TNode_ScreenLayer& to)
{
    to.Texture = from.Texture;
    std::copy(std::begin(from.Color), std::end(from.Color), to.Color);
    to.flag = from.flag;
    to.Power = from.Power;
    // The loaded texture handle is carried along with its file reference.
    to.texture = from.texture;
    to.powerFade = from.powerFade;
}

void TNode_ScreenLayer::Init()
{
    // renderOrder is set before registering, so the slot is registered at that order.
    renderOrder = Layer();
    g_Scene.RegisterDraw(this, &TNode_ScreenLayer::Draw, nullptr, renderOrder);
    powerFade = TFade{};
    Color[0] = Color[1] = Color[2] = 1.0f;
    flag = false;
    Texture = TFileReference{};
    Power = 1.0f;
    g_BufferManager.CreateScreenQuad(quadBuffer);
    transformDirty = 2;
}

// Unregisters with the same function and null argument that Init registered.
void TNode_ScreenLayer::Release() { g_Scene.UnregisterDraw(this, &TNode_ScreenLayer::Draw, nullptr); }

void TNode_ScreenLayer::AfterLoad() { texture = g_TextureManager.Load(Texture.fileName, Texture.folder, true); }

void TNode_ScreenLayer::Update(float seconds)
{
    TNode::Update(seconds);
    if (g_Scene.IsPlaying()) {
        // Fades step only during play; in the editor Power stays as it was set.
        powerFade.Step(Power, seconds);
    }
}

void TNode_ScreenLayer::OnSceneStart() { powerFade.Begin(Power); }

// Power is set back from the fade's saved value.
void TNode_ScreenLayer::OnSceneStop() { Power = powerFade.saved; }

void TNode_ScreenLayer::OnCommand(const char* command, int count, const TCommandText* params)
{
    // Fade commands on Power are handled here; any other command goes to TNode.
    if (!FadeCommand(command, count, params, Power, powerFade)) {
        TNode::OnCommand(command, count, params);
    }
}

void TNode_ScreenLayer::ShowPanel(bool show) { ShowEditorPanel(Panel(), show); }

void TNode_ScreenLayer::Draw(TNode* node) { static_cast<TNode_ScreenLayer*>(node)->DrawLayer(); }

void TNode_ScreenLayer::Render() { DrawLayer(); }

D3DCOLOR TNode_ScreenLayer::LayerColour() const
{
    // Packed as ARGB, with Power as the alpha byte and the three colour channels as red, green and
    // blue.
    return D3DCOLOR(UnitToByte(Power) << 24 | UnitToByte(Color[0]) << 16 | UnitToByte(Color[1]) << 8 |
                    UnitToByte(Color[2]));
}

void TNode_ScreenLayer::DrawLayer()
{
    // Nothing is drawn when Power is zero, and in the editor the layer shows only while it is the
    // selected node.
    if (Power == 0.0f || (!g_Scene.IsPlaying() && g_Scene.selectedNode != this)) {
        return;
    }
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // What the layer needs, whatever was drawn before it.
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    g_BufferManager.BindVertices(0, quadBuffer);
    g_TextureManager.Bind(0, LayerTexture());
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, DestinationBlend());
    g_BufferManager.WriteQuad(quadBuffer, 0.0f, 0.0f, 1.0f, 1.0f, LayerColour(), 0.0f, 0.0f, 1.0f, 1.0f, 0.75f);
    // The two triangles of the strip make up the single quad written above.
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
}
