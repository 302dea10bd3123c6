#include "ocr/bands.h"

#include <algorithm>

namespace capzelt::ocr {

std::vector<Band> SplitIntoBands(const std::vector<bool>& inkRows, int count) {
  struct Run {
    int top, bottom;
  };
  std::vector<Run> runs;
  int total = 0;
  for (int y = 0; y < int(inkRows.size()); ++y) {
    if (!inkRows[size_t(y)]) continue;
    if (runs.empty() || runs.back().bottom != y)
      runs.push_back({y, y + 1});
    else
      ++runs.back().bottom;
    ++total;
  }
  std::vector<Band> bands;
  if (runs.empty()) return bands;
  count = std::clamp(count, 1, int(runs.size()));
  int done = 0, band = 0;
  bands.push_back({runs.front().top, runs.back().bottom});
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    done += runs[i].bottom - runs[i].top;
    // Cut once this band holds its share of the ink rows (the share of the bands so far).
    if (band + 1 < count && done * count >= total * (band + 1)) {
      const int cut = (runs[i].bottom + runs[i + 1].top + 1) / 2;
      bands.back().bottom = cut;
      bands.push_back({cut, runs.back().bottom});
      ++band;
    }
  }
  return bands;
}

}  // namespace capzelt::ocr
