#pragma once
// Picking nodes in the 3D view with Ctrl and the left button. A pick at a new spot lists every
// object whose box the pointer's ray meets, nearest first, and chooses the nearest (or nothing
// when there is none); picks at the same spot go round that list, so overlapping nodes can all
// be reached. After a pick the picker rests for 200 ms of the platform clock, so that one click
// held over a few frames picks once, without the loop ever waiting.
//
// How the editor drives it: Pick while Ctrl and the left button are held over the 3D view;
// Reset whenever the scene's nodes change under it (create, copy, delete, clear).

#include <cstdint>
#include <vector>

#include "math/Matrix.h"

class TNode;
class TScene;

class CNodePicker {
public:
    static constexpr int kMaxCandidates = 100;
    static constexpr uint32_t kRestMilliseconds = 200;
    static constexpr float kSameSpot = 0.01f;

    struct Result {
        bool select = false;    // whether the selection changes
        TNode* node = nullptr;  // what to select (null: nothing)
    };

    // Forgets the candidates and the last spot; the rest after the last pick stays.
    void Reset();
    // Whether the rest after the last pick is over.
    bool Ready(uint32_t now) const;
    // A pick at the pointer (normalised) with the view and projection the scene is seen with.
    Result Pick(const TScene& scene, float px, float py, const Matrix& view, const Matrix& projection, uint32_t now);

    int Count() const { return int(candidates_.size()); }
    int Index() const { return index_; }

private:
    struct Candidate {
        int32_t id = 0;
        float depth = 0.0f;
    };
    Result NextAtSameSpot(const TScene& scene);
    Result PickAnew(const TScene& scene, float px, float py, const Matrix& view, const Matrix& projection);
    void Insert(const Candidate& candidate);

    std::vector<Candidate> candidates_;
    int index_ = -1;
    float lastX_ = -1.0f, lastY_ = -1.0f;
    bool picked_ = false;
    uint32_t pickedAt_ = 0;
};
