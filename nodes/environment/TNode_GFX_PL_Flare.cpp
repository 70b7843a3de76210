/*
 * Implements the point-light glow modifier. AttachTo creates the occlusion probe, registers
 * drawing, makes a six-vertex buffer and loads the texture. Each frame, Render first draws a unit
 * sphere at the owner's position into the probe. It then rebuilds the camera-facing quad into the
 * locked buffer, tinted by the probe's visibility, and draws it with added light. Panel edits
 * change the texture name or Size and then refresh the widgets.
 */
#include "nodes/environment/TNode_GFX_PL_Flare.h"

#include <algorithm>

#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "media/mesh/TEMDMesh.h"
#include "nodes/logic/EditorMeshes.h"
#include "nodes/objects/CameraFacingQuad.h"
#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TScene.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

TNode_GFX* TNode_GFX_PL_Flare::Create() { return new TNode_GFX_PL_Flare(); }

void TNode_GFX_PL_Flare::CopySettings(const TNode_GFX& source, TNode_GFX& target)
{
    const auto& from = static_cast<const TNode_GFX_PL_Flare&>(source);
    auto& to = static_cast<TNode_GFX_PL_Flare&>(target);
    scene::CopyText(to.TexName, from.TexName);
    to.Size = from.Size;
    // The texture is reloaded here because only the name was copied, so the target's handle must
    // be refreshed to match it.
    to.LoadTexture();
}

void TNode_GFX_PL_Flare::AttachTo(TNode* node)
{
    owner = node;
    probe_.Create();
    // AttachTo always resets Size to 3, so any earlier Size is lost unless LoadProperties or
    // CopySettings run afterwards.
    Size = 3.0f;
    g_Scene.RegisterDraw(this, nullptr, &TNode_GFX_PL_Flare::Draw, kDrawKey);
    g_BufferManager.CreateVertices(vertexBuffer_, kStaticVertex, kQuadCorners);
    LoadTexture();
}

void TNode_GFX_PL_Flare::Release()
{
    g_Scene.UnregisterDraw(this, nullptr, &TNode_GFX_PL_Flare::Draw);
    probe_.Release();
}

void TNode_GFX_PL_Flare::LoadTexture() { texture = g_TextureManager.Load(TexName, kTextureFolder, true); }

void TNode_GFX_PL_Flare::SaveProperties(TSceneWriter& writer)
{
    writer.WriteText("TexName", TexName);
    writer.WriteFloat("Size", Size);
}

void TNode_GFX_PL_Flare::LoadProperties(const TSceneElement& properties)
{
    if (properties.ReadText("TexName", TexName, TSceneElement::kOptional)) {
        // The texture is reloaded only when a name was actually read, so a file without "TexName"
        // keeps the current texture.
        LoadTexture();
    }
    properties.ReadFloat("Size", Size, TSceneElement::kOptional);
}

// ---- drawing -------------------------------------------------------------------------------

void TNode_GFX_PL_Flare::Draw(TNode_GFX* modifier) { modifier->Render(); }

float TNode_GFX_PL_Flare::Visibility() const
{
    // The glow falls back to full brightness when the probe cannot query or when the sphere mesh
    // used to measure occlusion is missing.
    if (!probe_.Available() || !EditorMeshFile(EditorMesh::kSphere)) {
        return 1.0f;
    }
    return probe_.Visibility(0.0f);
}

void TNode_GFX_PL_Flare::MeasureOcclusion()
{
    TEMDMesh* proxy = EditorMeshFile(EditorMesh::kSphere);
    if (!probe_.Available() || !proxy) {
        return;
    }
    // The proxy's rotation and size are reset before each measurement because the shared editor
    // sphere may have been left changed by other drawing.
    proxy->SetRotationMatrix(Matrix::Identity());
    proxy->SetSize(1.0f);
    proxy->SetPosition(owner->position.x, owner->position.y, owner->position.z);
    probe_.Measure([proxy] { proxy->Draw(); });
}

void TNode_GFX_PL_Flare::BuildVertices(const Matrix& view, float visibility, StaticVertex out[6]) const
{
    // The quad is scaled by half of Size on X and Y, then turned to face the camera. With Size 3,
    // each corner offset is multiplied by 1.5.
    const Matrix quad = MatrixScaling(Size / 2.0f, Size / 2.0f, 1.0f) * CameraRotation(view);
    const Vec3 normal = Vec3TransformNormal(Vec3{0.0f, 0.0f, 1.0f}, quad);
    const unsigned b = UnitToByte(visibility);
    // The same byte fills all four channels, so alpha and colour dim together. Visibility 1 gives
    // 0xFFFFFFFF, and visibility 0 gives 0.
    const D3DCOLOR colour = D3DCOLOR(b << 24 | b << 16 | b << 8 | b);
    const Vec3 at = owner->position;
    for (int i = 0; i < kQuadCorners; ++i) {
        const QuadCorner& corner = kCameraQuad[i];
        const Vec3 p = at + Vec3TransformNormal(Vec3{corner.x, corner.y, 0.0f}, quad);
        out[i] = StaticVertex{p.x, p.y, p.z, normal.x, normal.y, normal.z, colour, corner.u, corner.v};
    }
}

void TNode_GFX_PL_Flare::Render()
{
    if (!owner) {
        return;
    }
    // Occlusion is measured on every frame before the glow is built, including frames that end
    // early below.
    MeasureOcclusion();
    const Matrix view = g_VideoDevice.GetView();
    // A light whose view-space depth is exactly zero is not drawn.
    if (Vec3TransformCoord(owner->position, view).z == 0.0f) {
        return;
    }
    auto* target = static_cast<StaticVertex*>(g_BufferManager.LockVertices(vertexBuffer_));
    // If the buffer cannot be locked, nothing is drawn this frame. The occlusion measurement has
    // already been issued.
    if (!target) {
        return;
    }
    BuildVertices(view, Visibility(), target);
    g_BufferManager.UnlockVertices(vertexBuffer_);

    BeginAddedLight();
    g_BufferManager.BindVertices(0, vertexBuffer_);
    g_TextureManager.Bind(0, texture.index);
    // Two triangles from the six vertices that BuildVertices wrote.
    g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    EndAddedLight();
}

// ---- editing -------------------------------------------------------------------------------

void TNode_GFX_PL_Flare::ShowPanel(bool show)
{
    if (ShowEditorPanel(kPanel, show)) {
        SyncPanel();
    }
}

void TNode_GFX_PL_Flare::SyncPanel()
{
    if (!g_EditorWidgets) {
        return;
    }
    g_EditorWidgets->SetImage("IDPLF_Tex", texture.index);
    g_EditorWidgets->SetText("IDPLF_Load", TexName);
    // The slider counts steps of kSizeStep, rounded. Size 3 gives 3 / 0.15 + 0.5 = 20.5, which
    // becomes 20.
    g_EditorWidgets->SetSliderPosition("IDPLF_Size", int(Size / kSizeStep + 0.5f));
}

void TNode_GFX_PL_Flare::OnPanelEvent()
{
    if (!g_EditorWidgets) {
        return;
    }
    IEditorWidgets& widgets = *g_EditorWidgets;
    if (widgets.ButtonPressed("IDPLF_Load")) {
        std::string fileName, folder;
        // Cancelling the file dialog leaves the name and texture untouched and skips the panel
        // refresh.
        if (!widgets.ChooseFile("\\Data\\Textures\\", fileName, folder)) {
            return;
        }
        scene::CopyText(TexName, fileName.c_str());
        LoadTexture();
    } else if (widgets.SliderMoved("IDPLF_Size")) {
        // Slider position 20 becomes Size 20 × 0.15 = 3 world units.
        Size = float(widgets.GetSliderPosition("IDPLF_Size")) * kSizeStep;
    } else {
        // Events from other widgets change nothing and do not refresh the panel.
        return;
    }
    SyncPanel();
}
