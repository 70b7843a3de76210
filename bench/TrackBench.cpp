// Spline track cost: one follower's Advance per frame (the arc-length walk of up to 150 curve
// points, turning and orientation) on a looped track of curved segments, for followers that
// look along the path, look at a target, or slerp between fixed orientations; and a rebuild
// after an edit (handles, 150-chord lengths, display vertices).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "nodes/logic/SplineTrack.h"

namespace {

// A closed loop of `segments` curved segments around a hill, with automatic handles.
SplineTrack HillLoop(int segments)
{
    SplineTrack track;
    track.pointCount = segments * 3 + 1;
    for (int m = 0; m <= segments; ++m) {
        const float a = 6.2831853f * float(m % segments) / float(segments);
        TrackPoint& p = track.points[m * 3];
        p.SetPosition({40.0f * std::cos(a), 5.0f + 3.0f * std::sin(3.0f * a), 30.0f * std::sin(a)});
        p.autoGenTangent = true;
        p.Speed = 1.0f + float(m % 3);
        p.RotSpeed = 0.3f;
    }
    track.Loped = true;
    track.Rebuild();
    return track;
}

enum Look { kAlongPath, kAtTarget, kFixedRotations };

void BM_AdvanceFollower(benchmark::State& state)
{
    SplineTrack track = HillLoop(12);
    const auto look = Look(state.range(0));
    for (int m = 0; m < track.SegmentCount(); ++m) {
        TrackPoint& p = track.points[m * 3];
        p.UseTPoint = look == kAtTarget;
        p.useRotation = look == kFixedRotations;
        p.qy = std::sin(0.1f * float(m));
        p.qw = std::cos(0.1f * float(m));
    }
    const int followers = 64;
    std::vector<TrackState> states(followers);
    for (int i = 0; i < followers; ++i) {
        track.Start(states[size_t(i)], i % track.SegmentCount());
    }
    size_t next = 0;
    for (auto _ : state) {
        // One follower, one 60 Hz frame; followers take turns so each sees its own progress.
        track.Advance(states[next], 1.0f / 60.0f);
        benchmark::DoNotOptimize(states[next].orientation);
        next = (next + 1) % states.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(look == kAlongPath ? "along the path" : look == kAtTarget ? "at a target" : "fixed rotations");
}
BENCHMARK(BM_AdvanceFollower)->Arg(kAlongPath)->Arg(kAtTarget)->Arg(kFixedRotations);

void BM_RebuildAfterEdit(benchmark::State& state)
{
    SplineTrack track = HillLoop(int(state.range(0)));
    track.selectedPoint = 3;
    float dy = 0.01f;
    for (auto _ : state) {
        track.MoveSelectedBy(0.0f, dy, 0.0f);
        dy = -dy;
        benchmark::DoNotOptimize(track.SegmentLength(0));
    }
    state.SetLabel(std::to_string(state.range(0)) + " segments");
}
BENCHMARK(BM_RebuildAfterEdit)->Arg(12)->Arg(49);

}  // namespace

BENCHMARK_MAIN();
