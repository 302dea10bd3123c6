#include "image/dirty_rects.h"

#include <algorithm>

namespace capzelt {

namespace {

int64_t Area(const Rect& r) { return r.Empty() ? 0 : int64_t(r.Width()) * r.Height(); }

}  // namespace

std::vector<Rect> MergeDirty(const std::vector<Rect>& rects) {
  // Each box with a lower bound of the changed pixels inside it: the bound, not the box's area,
  // limits the next merge, so boxes grown by earlier merges cannot add up their waste.
  struct Piece {
    Rect box;
    int64_t changed;
  };
  std::vector<Piece> pieces;
  for (const Rect& r : rects)
    if (!r.Empty()) pieces.push_back({r, Area(r)});
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (size_t j = i + 1; j < pieces.size();) {
        const Piece& a = pieces[i];
        const Piece& b = pieces[j];
        const Rect box = a.box.Union(b.box);
        // The pixels changed in both lie where the boxes meet, so counting that part once
        // leaves a lower bound.
        const int64_t changed = std::max(
            {a.changed, b.changed, a.changed + b.changed - Area(a.box.Intersect(b.box))});
        if (Area(box) <= MergedAreaLimit(changed)) {
          pieces[i] = {box, changed};
          pieces.erase(pieces.begin() + std::ptrdiff_t(j));
          merged = true;
        } else {
          ++j;
        }
      }
    }
  }
  std::vector<Rect> out;
  out.reserve(pieces.size());
  for (const Piece& p : pieces) out.push_back(p.box);
  return out;
}

}  // namespace capzelt
