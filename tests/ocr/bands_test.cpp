#include "ocr/bands.h"

#include <gtest/gtest.h>

#include <string>

namespace capzelt::ocr {
namespace {

// Rows from a picture of the ink: '#' a row of ink, '.' a blank one.
std::vector<bool> Rows(const std::string& s) {
  std::vector<bool> rows;
  for (char c : s) rows.push_back(c == '#');
  return rows;
}

TEST(SplitIntoBands, CutsInBlankGapsIntoSharesOfTheInk) {
  struct Case {
    const char* rows;
    int count;
    std::vector<Band> bands;
  };
  const Case cases[] = {
      {"......", 4, {}},
      {"..###..", 1, {{2, 5}}},
      {"..###..", 4, {{2, 5}}},                        // one line cannot be split
      {"##..##..##..##", 2, {{0, 7}, {7, 14}}},        // the middle gap, cut in its middle
      {"##..##..##..##", 4, {{0, 3}, {3, 7}, {7, 11}, {11, 14}}},
      {"##..##..##", 8, {{0, 3}, {3, 7}, {7, 10}}},    // no more bands than lines
      {"########..#..#", 2, {{0, 9}, {9, 14}}},        // the tall line is half the ink alone
      {".##.#.", 1, {{1, 5}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitIntoBands(Rows(c.rows), c.count), c.bands) << c.rows << " into " << c.count;
}

}  // namespace
}  // namespace capzelt::ocr
