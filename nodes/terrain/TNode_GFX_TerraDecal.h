#pragma once
// Textured decals on a terrain (tracks, patches, road pieces): each one a rectangle of its own
// size, turn and transparency, laid on the ground as a copy of the terrain cells under it and
// drawn with the terrain's own lighting and fog. The copies follow the ground whenever the
// terrain moves or is reshaped. In the editor decals are picked in the 3D view and placed,
// turned and sized with the transform cursor.

#include <vector>

#include "nodes/terrain/TTerrainGrid.h"
#include "nodes/terrain/TerraDecalMesh.h"
#include "scene/TNode_GFX.h"

class TNode_Terra;

class TNode_GFX_TerraDecal : public TNode_GFX {
public:
    static constexpr const char* kTypeName = "Decals";
    static constexpr const char* kPanel = "IDD_TerraDecals";
    static constexpr const char* kEffect = "Terra";
    static constexpr const char* kTechnique = "TerraBlendAlpha";
    static constexpr const char* kTextureFolder = "Data/Textures/Decals/";
    static constexpr const char* kDialogFolder = "\\Data\\Textures\\Decals\\";
    static constexpr const char* kNewDecalName = "Not_Loaded";
    static constexpr int kDrawKey = 11;
    // The cursor sits this far above the decal's centre.
    static constexpr float kCursorLift = 0.5f;

    static TNode_GFX* Create();
    static void CopySettings(const TNode_GFX& source, TNode_GFX& target);

    void AttachTo(TNode* node) override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void OnMouse(const float* pointer) override;
    void ShowEditCursor() override;
    void FollowEditCursor() override;
    void ShowPanel(bool show) override;
    void SyncPanel() override;
    void OnPanelEvent() override;

    TNode_Terra* Terrain() const;
    // Every decal's mesh, cut again from the terrain as it is now.
    void RebuildAll();
    void RebuildDecal(int index);
    // The editor's operations; each returns the new decal's index (-1 when there is none to copy).
    int AddDecal();
    int CopyDecal(int index);
    void DeleteDecal(int index);
    // The decal whose centre is under the pointer (window fractions), the last in list order, or -1.
    int Pick(float pointerX, float pointerY) const;
    bool HasCurrent() const { return current >= 0 && current < int(decals.size()); }

    std::vector<TTerraDecal> decals;
    int current = -1;
    // Frames to go on which every mesh is rebuilt (a loaded scene's terrain settles first).
    int rebuildCounter = 0;

private:
    static void Draw(TNode_GFX* modifier);
    void UploadDecal(TTerraDecal& decal, const std::vector<StaticVertex>& vertices);
    void FreeBuffer(TTerraDecal& decal);
    void LoadTexture(TTerraDecal& decal, const char* name) const;
    bool GridChanged() const;
    void NoteGrid();
    TEditCursor* Cursor() const;
    void FillPanel();

    std::vector<int> spareBuffers_;  // buffers of deleted decals, for the next ones
    std::vector<StaticVertex> scratch_;
    // The grid the meshes were cut from.
    TTerrainGrid::Shape builtShape_;
};
