#pragma once
// Six pictures on a box that stays centred on the camera, so that they look infinitely far
// away: the sky and the horizon. Its opacity (power) fades by commands during play.

#include <array>

#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/objects/TFade.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_SkyBox : public TNode {
public:
    static constexpr const char* kTypeName = "SkyBox";
    static constexpr const char* kPanel = "IDD_SkyBox";
    static constexpr const char* kEffect = "SkyBox";
    static constexpr const char* kTextureFolder = "Data\\Textures\\SkyBox\\";
    static constexpr int kDrawKey = -13;
    static constexpr int kSides = 6;
    static constexpr int kFileNameSize = 120;
    static constexpr int kVertices = 36;
    // Half the box's size along x and z, and along y.
    static constexpr float kHalfWidth = 1000.0f;
    static constexpr float kHalfHeight = 750.0f;
    // Side order: Front, Back, Right, Left, Up, Down.
    static const char* const kSideLabels[kSides];

    class TpowerValueContainer : public TValueContainer {
    public:
        TpowerValueContainer();
    };
    static TValueContainer& Container();

    struct Side {
        TTextureHandle texture;
        char fileName[kFileNameSize] = "Not Loaded";
    };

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
    void SyncPanel() override;
    void OnPanelEvent() override;

    // The box as the vertex buffer holds it: faces Front, Back, Left, Right, Up, Down, six
    // vertices each, texture coordinates 0 or 1 at the corners.
    static std::array<StaticVertex, kVertices> BoxVertices();
    // The first vertex of a side's two triangles in that buffer.
    static int FirstVertex(int side);
    // The technique for the current power: the opaque one only at exactly 1.
    const char* Technique() const;
    void LoadSide(int side, const char* fileName);

    float power = 1.0f;
    std::array<Side, kSides> sides;
    int currentSide = 0;
    TFade powerFade;

private:
    static void Draw(TNode* node);
    int vertexBuffer_ = -1;
};
