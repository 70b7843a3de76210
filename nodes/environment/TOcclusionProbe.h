#pragma once
// How much of a shape the scene hides, measured by the graphics device without ever waiting for
// it: two occlusion queries a frame around two draws of a proxy (every pixel it covers, then the
// pixels that pass the depth test), in two pairs used in turn. The answers come back a frame or
// more later; until one is in, the last counts read stay, and a pair still waiting for its
// answer is not asked again (that would throw the answer away), so a slow device dims late but
// never stalls the frame. Without occlusion queries nothing is measured.

#include <cstdint>

class TOcclusionProbe {
public:
    TOcclusionProbe() = default;
    ~TOcclusionProbe();
    TOcclusionProbe(const TOcclusionProbe&) = delete;
    TOcclusionProbe& operator=(const TOcclusionProbe&) = delete;

    // Creates the four queries when the device offers them; false (measuring nothing) otherwise.
    bool Create();
    void Release();
    bool Available() const { return queries_[0] >= 0; }

    // Reads the answers that are in, then, when a pair is free, draws the proxy twice with
    // colour writes and depth writes off: without and then with the depth test, each inside a
    // query of that pair. Leaves colour writes on for all four channels and depth writes and the
    // depth test on.
    template <typename DrawProxy>
    void Measure(DrawProxy drawProxy)
    {
        if (!BeginCovered()) {
            return;
        }
        drawProxy();
        BeginVisible();
        drawProxy();
        EndMeasure();
    }

    // Last counts read: pixels the proxy covers, and those of them not hidden.
    uint32_t Covered() const { return covered_; }
    uint32_t Visible() const { return visible_; }
    // Visible / covered; `whenNothingCovered` when the proxy covered nothing.
    float Visibility(float whenNothingCovered) const;

private:
    // The steps of Measure: false when no pair is free to ask.
    bool BeginCovered();
    void BeginVisible();
    void EndMeasure();
    // True when the pair's answer was in (and is now the last counts).
    bool ReadPair(int pair);
    void ReadAnswers();

    int queries_[4] = {-1, -1, -1, -1};  // pair 0: 0, 1; pair 1: 2, 3
    bool waiting_[2] = {false, false};   // asked, answer not read yet
    uint64_t askedAt_[2] = {0, 0};       // which measurement asked, to read older answers first
    uint64_t measurements_ = 0;
    int pair_ = 0;
    uint32_t covered_ = 0;
    uint32_t visible_ = 0;
};
