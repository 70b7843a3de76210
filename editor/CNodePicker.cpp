/*
 * Picks a node under the pointer by casting a ray and keeping the objects it meets sorted by view
 * depth. Later picks at the same spot cycle through that list. Pick gates everything on a rest
 * time since the previous pick, and candidates are kept as ids, so nodes deleted in between are
 * skipped.
 */
#include "editor/CNodePicker.h"

#include <algorithm>
#include <cmath>

#include "editor/CursorGeometry.h"
#include "editor/EditorNodes.h"
#include "scene/TNode.h"
#include "scene/TScene.h"

namespace {

bool Pickable(const TNode& node) { return !node.internal && node.IsVisible() && node.drawBounds; }

}  // namespace

void CNodePicker::Reset()
{
    candidates_.clear();
    index_ = -1;
    lastX_ = lastY_ = -1.0f;
}

// now - pickedAt_ is unsigned, so it still measures the elapsed time when the clock wraps past
// zero.
bool CNodePicker::Ready(uint32_t now) const { return !picked_ || now - pickedAt_ >= kRestMilliseconds; }

CNodePicker::Result CNodePicker::Pick(const TScene& scene, float px, float py, const Matrix& view,
                                      const Matrix& projection, uint32_t now)
{
    if (!Ready(now)) {
        return {};
    }
    picked_ = true;
    pickedAt_ = now;
    // A pick within 0.01 of the last spot on both axes counts as the same spot. After Reset the
    // last spot is (-1, -1).
    if (std::fabs(px - lastX_) < kSameSpot && std::fabs(py - lastY_) < kSameSpot) {
        return NextAtSameSpot(scene);
    }
    return PickAnew(scene, px, py, view, projection);
}

CNodePicker::Result CNodePicker::NextAtSameSpot(const TScene& scene)
{
    // Candidates deleted since the list was made are passed over.
    const int count = Count();
    for (int step = 0; step < count; ++step) {
        // The cycle wraps: with 3 candidates and index 2, the next is 0. If all candidates are
        // gone, the result is a selection of nothing.
        index_ = (index_ + 1) % count;
        if (TNode* node = FindNodeById(scene, candidates_[size_t(index_)].id)) {
            return {true, node};
        }
    }
    return {count > 0, nullptr};
}

CNodePicker::Result CNodePicker::PickAnew(const TScene& scene, float px, float py, const Matrix& view,
                                          const Matrix& projection)
{
    candidates_.clear();
    index_ = -1;
    Matrix inverseView;
    // A view that cannot be inverted falls back to identity instead of failing the pick.
    if (!MatrixInverse(view, inverseView)) {
        inverseView = Matrix::Identity();
    }
    const TPointerRay ray = PointerRay(px, py, inverseView, projection);
    // Controllers are never picked.
    for (const TNode* node : scene.Objects()) {
        if (!Pickable(*node)) {
            continue;
        }
        const float* b = node->bounds;
        // The box is read as bounds[0]/[1] for x, [2]/[3] for y and [4]/[5] for z, upper then
        // lower, around the node's position.
        const Vec3 low = node->position + Vec3{b[1], b[3], b[5]};
        const Vec3 high = node->position + Vec3{b[0], b[2], b[4]};
        const float depth = Vec3TransformCoord(node->position, view).z;
        // A node whose position lies at or behind the view plane is left out.
        if (depth > 0.0f && RayMeetsBox(ray, low, high)) {
            Insert({node->Id(), depth});
        }
    }
    lastX_ = px;
    lastY_ = py;
    if (candidates_.empty()) {
        return {true, nullptr};
    }
    index_ = 0;
    return {true, FindNodeById(scene, candidates_.front().id)};
}

void CNodePicker::Insert(const Candidate& candidate)
{
    // Once 100 candidates are held, further hits are dropped whatever their depth.
    if (Count() >= kMaxCandidates) {
        return;
    }
    // upper_bound puts equal depths after those already held, so ties keep the order in which they
    // were found.
    auto at = std::upper_bound(candidates_.begin(), candidates_.end(), candidate.depth,
                               [](float depth, const Candidate& c) { return depth < c.depth; });
    candidates_.insert(at, candidate);
}
