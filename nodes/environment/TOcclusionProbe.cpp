/*
 * Runs the two-pair query scheme. Measure calls BeginCovered, BeginVisible and EndMeasure in that
 * order, and each measurement leaves its pair waiting until ReadAnswers finds both of its answers.
 */
#include "nodes/environment/TOcclusionProbe.h"

#include <algorithm>

#include "app/CVideoDevice.h"

TOcclusionProbe::~TOcclusionProbe() { Release(); }

bool TOcclusionProbe::Create()
{
    // Releases first, so a second Create frees the old queries; on a device without queries they
    // stay -1 and Available is false.
    Release();
    if (!g_VideoDevice.OcclusionQueriesSupported()) {
        return false;
    }
    for (int& query : queries_) {
        query = g_VideoDevice.CreateQuery();
    }
    return true;
}

void TOcclusionProbe::Release()
{
    for (int& query : queries_) {
        if (query >= 0) {
            g_VideoDevice.ReleaseQuery(query);
        }
        query = -1;
    }
    waiting_[0] = waiting_[1] = false;
    pair_ = 0;
}

bool TOcclusionProbe::BeginCovered()
{
    if (!Available()) {
        return false;
    }
    ReadAnswers();
    if (waiting_[pair_]) {
        pair_ ^= 1;
        if (waiting_[pair_]) {
            return false;  // both pairs still out: ask again once an answer is in
        }
    }
    g_VideoDevice.SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // The first draw runs with the depth test off, so its query counts every pixel the proxy
    // covers.
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    g_VideoDevice.BeginQuery(queries_[pair_ * 2]);
    return true;
}

void TOcclusionProbe::BeginVisible()
{
    g_VideoDevice.EndQuery(queries_[pair_ * 2]);
    // The second query runs with the depth test on and counts only the unhidden pixels.
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    g_VideoDevice.BeginQuery(queries_[pair_ * 2 + 1]);
}

void TOcclusionProbe::EndMeasure()
{
    g_VideoDevice.EndQuery(queries_[pair_ * 2 + 1]);
    g_VideoDevice.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    waiting_[pair_] = true;
    // The stamp orders the pairs for ReadAnswers; flipping the pair makes the next measurement try
    // the other one first.
    askedAt_[pair_] = ++measurements_;
    pair_ ^= 1;
}

void TOcclusionProbe::ReadAnswers()
{
    // The older question first, so that the newest answer is the one that stays.
    const int older = askedAt_[0] <= askedAt_[1] ? 0 : 1;
    for (int pair : {older, older ^ 1}) {
        if (waiting_[pair] && ReadPair(pair)) {
            waiting_[pair] = false;
        }
    }
}

bool TOcclusionProbe::ReadPair(int pair)
{
    uint32_t covered = 0, visible = 0;
    // Both answers or none: a count from one frame against one of another would mislead.
    if (!g_VideoDevice.PollQuery(queries_[pair * 2], covered) ||
        !g_VideoDevice.PollQuery(queries_[pair * 2 + 1], visible)) {
        return false;
    }
    covered_ = covered;
    // Capping visible at covered keeps Visibility at or below 1.
    visible_ = std::min(visible, covered);
    return true;
}

float TOcclusionProbe::Visibility(float whenNothingCovered) const
{
    // For example, 30 of 120 pixels visible gives 0.25; when nothing is covered, including before
    // any answer is read, the caller's value is returned.
    return covered_ == 0 ? whenNothingCovered : float(visible_) / float(covered_);
}
