/*
 * Collects frame times in milliseconds and reduces them to a count, mean, 95th percentile and
 * maximum, each 0 when no frame was added; P95Ms sorts a copy, so the order of Add is kept.
 */
#include "FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

double FrameStats::MeanMs() const
{
    return frames_.empty() ? 0.0 : std::accumulate(frames_.begin(), frames_.end(), 0.0) / double(frames_.size());
}

double FrameStats::P95Ms() const
{
    if (frames_.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: 10 frames give ceil(9.5) = 10, the largest; 1 frame gives ceil(0.95) = 1.
    const size_t rank = size_t(std::ceil(0.95 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double FrameStats::MaxMs() const { return frames_.empty() ? 0.0 : *std::max_element(frames_.begin(), frames_.end()); }

std::string FrameStats::Line() const
{
    char line[128];
    std::snprintf(line, sizeof line, "stats: frames=%d mean_ms=%.3f p95_ms=%.3f max_ms=%.3f", Count(), MeanMs(),
                  P95Ms(), MaxMs());
    return line;
}
