#pragma once
// One EMD mesh placed in the scene, tinted by a colour and an opacity, drawn with one of the
// mesh effects and optionally posed by an animation graph. During play the opacity and the
// colour fade toward targets that commands set, and commands the node does not know go to the
// graph, so triggers and graph events drive the animation.

#include <memory>
#include <string>

#include "anim/TAnimGraph.h"
#include "media/mesh/CMeshCache.h"
#include "nodes/objects/TFade.h"
#include "scene/TNode.h"

class TNode_Model : public TNode {
public:
    static constexpr const char* kTypeName = "Model";
    static constexpr const char* kPanel = "IDD_EMD";
    static constexpr int kDrawKey = 1;
    static constexpr int kNameSize = 128;
    static constexpr int kTechniqueSize = 32;
    // Below this opacity a model is not drawn at all.
    static constexpr float kMinVisibleAlpha = 0.05f;

    TNode_Model();
    ~TNode_Model() override;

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

    // Looks the mesh up through the mesh cache (FileName in Path) and, when it loaded and
    // AnimGraphName is set, builds a new graph for it. False when the mesh did not load.
    bool LoadMesh();
    // Replaces the graph by one built from "Data/Meshes/" + AnimGraphName; none when empty.
    void LoadGraph();
    TEMDMesh* Mesh() const { return g_MeshCache.Get(mesh.index); }
    TAnimGraph* Graph() const { return graph.get(); }
    // The effect the model draws with: Techique, or "Single" when that one is not loaded.
    TEffectHandle Effect() const;
    // Whether Render would draw now (opacity and view bounds).
    bool WouldDraw() const;
    // Refreshes the mesh's placement from the node and the node's bounds from the mesh.
    void PlaceMesh();

    // Drawing in three steps, so that a modifier can draw the model with an effect of its own:
    // BeginDraw places and readies the mesh (false: nothing to draw now), SetEffectParameters
    // gives an effect the model's colour and matrices, DrawMesh draws and lets the mesh go.
    bool BeginDraw();
    void SetEffectParameters(const TEffectHandle& effect) const;
    void DrawMesh(const TEffectHandle& effect);

    TMeshHandle mesh;
    char FileName[kNameSize] = {};
    char Path[kNameSize] = "Data/Meshes/";
    char AnimGraphName[kNameSize] = {};
    std::unique_ptr<TAnimGraph> graph;
    float R = 1.0f, G = 1.0f, B = 1.0f;
    float Alpha = 1.0f;
    float AlphaRef = 0.1f;
    TFade colorFade[3];
    TFade alphaFade;
    char Techique[kTechniqueSize] = "Single";

private:
    static void Draw(TNode* node);
    // The graph's "command" events: p1 the node, p2 the command, p3 ... p7 its parameters.
    static void OnGraphEvent(void* context, const char (*parameters)[AnimEvent::kParameterSize], int count);
};
