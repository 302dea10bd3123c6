#pragma once
// The changed rectangles of one event, painted in fewer pieces. Each rectangle costs a call of
// its own into the system (under Wine a trip to its server as well), so rectangles that overlap
// or lie side by side, such as a strip of the selection's frame at its old and its new place,
// are painted as their bounding box when that box holds little that did not change.
#include <cstdint>
#include <vector>

#include "image/geometry.h"

namespace capzelt {

// The most pixels a merged box may hold when `changed` of them changed: a quarter more.
inline int64_t MergedAreaLimit(int64_t changed) { return changed + changed / 4; }

// `rects` with the empty ones dropped and, pair by pair while any pair qualifies, two replaced
// by their bounding box when that box holds no more than MergedAreaLimit of the changed pixels
// inside it. The result covers every pixel of `rects`; a rectangle inside another goes.
std::vector<Rect> MergeDirty(const std::vector<Rect>& rects);

}  // namespace capzelt
