#pragma once
// How much of a shape the scene hides, measured by the graphics device without ever waiting for
// it: two occlusion queries a frame around two draws of a proxy (every pixel it covers, then the
// pixels that pass the depth test). The results come back a frame or more later; until a pair
// has its answer the last counts read stay, so a slow device dims late but never stalls the
// frame. Without occlusion queries nothing is measured.

#include <cstdint>
#include <functional>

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

    // Draws the proxy twice with colour writes and depth writes off: without and then with the
    // depth test, each inside a query of the current pair; then reads the other pair's answer if
    // it is in. Leaves colour writes on for all four channels and depth writes and the depth test
    // on.
    void Measure(const std::function<void()>& drawProxy);

    // Last counts read: pixels the proxy covers, and those of them not hidden.
    uint32_t Covered() const { return covered_; }
    uint32_t Visible() const { return visible_; }
    // Visible / covered; `whenNothingCovered` when the proxy covered nothing.
    float Visibility(float whenNothingCovered) const;

private:
    void ReadPair(int pair);

    int queries_[4] = {-1, -1, -1, -1};  // pair 0: 0, 1; pair 1: 2, 3
    bool issued_[2] = {false, false};
    int pair_ = 0;
    uint32_t covered_ = 0;
    uint32_t visible_ = 0;
};
