#pragma once
// What a run of frames cost: their count, mean, 95th percentile (nearest rank) and longest
// time, as the one line scene authors read:
//   stats: frames=N mean_ms=X p95_ms=Y max_ms=Z

#include <string>
#include <vector>

class FrameStats {
public:
    void Add(double milliseconds) { frames_.push_back(milliseconds); }
    int Count() const { return int(frames_.size()); }
    double MeanMs() const;
    double P95Ms() const;
    double MaxMs() const;
    std::string Line() const;

private:
    std::vector<double> frames_;
};
