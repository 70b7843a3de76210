#pragma once
// Short-lived textured particles from the node's position, in batches on a spawn timer, sent
// out in a cone around the node's local +Y axis, bent by gravity, growing and fading, drawn as
// camera-facing quads in one batch with the "Particals" effect. Emission happens while the node
// is active during play, and always in the editor.

#include <vector>

#include "media/image/CTextureManager.h"
#include "media/mesh/CBufferManager.h"
#include "nodes/objects/TFade.h"
#include "nodes/objects/TParticlePool.h"
#include "scene/TNode.h"
#include "scene/TValueContainer.h"

class TNode_ParticaleEmmiter : public TNode {
public:
    static constexpr const char* kTypeName = "ParticaleEmmiter";
    static constexpr const char* kPanel = "IDD_ParticaleEmmiter";
    static constexpr const char* kEffect = "Particals";
    static constexpr int kDrawKey = 12;
    static constexpr int kVerticesPerParticle = 6;
    static constexpr int kMaxPerSpawn = TParticlePool::kCapacity;

    // The first of the emitter's property declarations; the rest follow in one container.
    class TcolorValueContainer : public TValueContainer {
    public:
        TcolorValueContainer();
    };
    static TValueContainer& Container();

    static TNode* Create();
    static void CopyFields(const TNode& source, TNode& target);

    void Init() override;
    void AfterLoad() override;
    void Release() override;
    void SaveProperties(TSceneWriter& writer) override;
    void LoadProperties(const TSceneElement& properties) override;
    void Update(float seconds) override;
    void Render() override;
    void OnSceneStart() override;
    void OnSceneStop() override;
    void OnCommand(const char* command, int count, const TCommandText* params) override;
    void ShowPanel(bool show) override;

    // One batch: NumPerSpawn particles (stopping when the pool is full).
    void SpawnBatch();
    // The quads of the living particles in front of the camera, six vertices each; returns how
    // many particles were written.
    int BuildQuads(const Matrix& view, std::vector<StaticVertex2>& vertices) const;
    // Where a new particle starts.
    virtual Vec3 SpawnPosition() const;
    bool Emitting() const;

    const TParticlePool& Pool() const { return pool_; }
    float AccumulatedTime() const { return time_; }

    // Properties, in their declaration order.
    TFileReference TexName;
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Power = 1.0f;
    bool UseAlpha = false;
    float Gravity = 0.0f;
    float TimeToSpawn = 0.75f;
    int32_t NumPerSpawn = 5;
    float SpawnMinConus = 0.0f;
    float SpawnMaxConus = 180.0f;
    float WhenBlend = 1.0f;
    float InitSize = 0.55f;
    float FinalSize = 0.75f;
    float MinSpeed = 2.0f;
    float MaxSpeed = 3.0f;
    float MinTimeLife = 0.75f;
    float MaxTimeLife = 1.25f;
    float MinRotSpeed = 0.0f;
    float MaxRotSpeed = 0.0f;

    TTextureHandle texture;
    TFade powerFade;
    TFade colorFade[3];

protected:
    TNode_ParticaleEmmiter();

private:
    static void Draw(TNode* node);
    void DrawQuads(int count);
    void DrawEditorMarker();

    TParticlePool pool_;
    float time_ = 0.0f;
    int vertexBuffer_ = -1;
    std::vector<StaticVertex2> vertices_;
};

// A random point of the axis-aligned box of edges `size` around `centre`.
Vec3 RandomPointInBox(const Vec3& centre, const Vec3& size);

// The same particles from random points of a box the size of the node's scale.
class TNode_ParticaleBoxEmmiter : public TNode_ParticaleEmmiter {
public:
    static constexpr const char* kTypeName = "ParticaleBoxEmmiter";
    static constexpr const char* kPanel = "IDD_ParticaleBoxEmmiter";

    static TNode* Create();
    Vec3 SpawnPosition() const override;
    void ShowPanel(bool show) override;
    // The box's bounds follow the node's scale.
    void Update(float seconds) override;
};
