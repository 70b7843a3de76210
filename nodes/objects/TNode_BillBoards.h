#pragma once
// Textured squares that always face the camera (glows, stars, light spots), all with one
// texture. Each has its own place in the node's frame, size and brightness; the whole set has an
// overall brightness that commands fade during play.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/objects/TFade.h"
#include "scene/TNode.h"

struct BillBoard {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // in the node's frame
    float size = 1.0f;                   // edge length
    float power = 1.0f;                  // brightness 0 … 1
};

class TNode_BillBoards : public TNode {
public:
    static constexpr const char* kTypeName = "BillBoards";
    static constexpr const char* kPanel = "IDD_BillBoards";
    static constexpr const char* kTextureFolder = "Data/Textures/";
    static constexpr int kDrawKey = 11;
    static constexpr int kVerticesPerBoard = 6;
    static constexpr int kNameSize = 256;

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
    void OnMouse(const float* pointer) override;

    // The vertices as drawn for the given view: six a billboard in front of the camera; returns
    // how many billboards were written.
    int BuildVertices(const Matrix& view, std::vector<StaticVertex>& vertices) const;
    // Appends a billboard of size 1 and power 1 seven units in front of the editor's camera.
    void AddInFrontOfCamera();
    // The billboard under the pointer (window fractions), nearest first, or -1.
    int Pick(float mx, float my, const Matrix& viewProjection) const;
    void LoadTexture();
    // Vertices the buffer holds room for.
    int VertexCapacity() const { return vertexCapacity_; }

    std::vector<BillBoard> billboards;
    TTextureHandle texture;
    float overallPower = 1.0f;
    TFade powerFade;
    float init_overall_power = 1.0f;
    int32_t selected = -1;
    char TexName[kNameSize] = "particle.jpg";

private:
    static void Draw(TNode* node);
    // Room for six vertices a billboard: the list grows in the editor.
    bool ReserveVertices(int boards);
    void FillPanel();
    int vertexBuffer_ = -1;
    int vertexCapacity_ = 0;
    std::vector<StaticVertex> vertices_;
};
