// The long capture's stitching, on synthetic documents scrolled under a synthetic rectangle:
// each case says where the document stands in every frame and what the stitcher must answer;
// the tall picture must equal, pixel for pixel, the rows as they first came wholly into view.
#include "capture/stitch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakes/refused_allocation.h"
#include "fakes/text_document.h"

namespace capzelt {
namespace {

using Outcome = Stitcher::Outcome;

constexpr int kWidth = 320;   // ten cells, six of them compared
constexpr int kLine = test::kTextLine;

using test::DrawTextLine;
using test::PutPixel;

enum class Kind { Text, Repeated, Empty };
struct Segment {
  Kind kind;
  int rows;
};

Bitmap Document(const std::vector<Segment>& segments) {
  int height = 0;
  for (const Segment& s : segments) height += s.rows;
  Bitmap doc(kWidth, height, 32);
  int y = 0;
  for (const Segment& s : segments) {
    for (int line = 0; line + kLine <= s.rows; line += kLine) {
      if (s.kind == Kind::Text) DrawTextLine(doc, y + line, test::LineSeed(y + line, 0), 4, kWidth - 4);
      if (s.kind == Kind::Repeated) DrawTextLine(doc, y + line, 77, 4, kWidth - 4);
    }
    y += s.rows;
  }
  return doc;
}

struct Look {
  int header = 0, footer = 0;  // fixed rows at the rectangle's top and bottom
  bool scrollBar = false;      // a thumb at the right edge that follows the offset
  bool caret = false;          // a caret in view that blinks at every grab
  bool spinner = false;        // a square in view that changes at every grab
};

// The rectangle with the document's rows from `offset` between the bands; `grab` counts the
// grabs, for what changes by itself.
Bitmap Frame(const Bitmap& doc, int offset, int height, const Look& look, int grab) {
  Bitmap f(kWidth, height, 32);
  const int moving = height - look.header - look.footer;
  for (int y = 0; y < moving; ++y)
    std::memcpy(f.Row(look.header + y), doc.Row(offset + y), f.Stride());
  for (int y = 0; y < look.header; ++y)
    for (int x = 0; x < kWidth; ++x) PutPixel(f, x, y, 0x3050A0);
  if (look.header) DrawTextLine(f, 2, 4242, 40, 200);
  for (int y = height - look.footer; y < height; ++y)
    for (int x = 0; x < kWidth; ++x) PutPixel(f, x, y, 0xE0E0D0);
  if (look.footer) DrawTextLine(f, height - look.footer + 2, 99, 10, 120);
  if (look.scrollBar) {
    const int thumb = look.header + offset * (moving - 30) / (doc.height - moving);
    for (int y = look.header; y < look.header + moving; ++y)
      for (int x = kWidth - 16; x < kWidth; ++x)
        PutPixel(f, x, y, y >= thumb && y < thumb + 30 ? 0x606060 : 0xD0D0D0);
  }
  if (look.caret && grab % 2)
    for (int y = 60; y < 76; ++y) PutPixel(f, 150, y, 0), PutPixel(f, 151, y, 0);
  if (look.spinner)
    for (int y = 80; y < 104; ++y)
      for (int x = 100; x < 124; ++x) PutPixel(f, x, y, (grab * 40 + x * 3 + y) * 0x010203u);
  return f;
}

struct Case {
  const char* name;
  std::vector<Segment> document;
  int height;  // of the rectangle
  Look look;
  std::vector<int> offsets;        // where the document stands in each frame
  std::vector<Outcome> outcomes;   // what the stitcher says of each, once it has settled
  int knownStep = 0;
  int maxHeight = Stitcher::kMaxHeight;
};

std::string Name(Outcome o) {
  const char* names[] = {"Started", "Moving", "Unchanged", "Added",
                         "Behind", "Ambiguous", "TooFast", "Full"};
  return names[int(o)];
}

// Each frame is offered until it has settled (an exact match is taken at once; a frame with a
// caret or a spinner needs a second, different grab).
void Stitch(const Case& c) {
  SCOPED_TRACE(c.name);
  const Bitmap doc = Document(c.document);
  Stitcher stitcher(c.maxHeight);
  if (c.knownStep) stitcher.KnowStep(c.knownStep);
  const int moving = c.height - c.look.header - c.look.footer;
  struct Used {
    int offset;
    Bitmap frame;
  };
  std::vector<Used> used;  // the frames that brought rows, in order
  Bitmap lastAtEnd;        // the last frame placed at the picture's end
  int grab = 0;
  for (size_t i = 0; i < c.offsets.size(); ++i) {
    Bitmap frame;
    Stitcher::Step step;
    for (int tries = 0; tries < 3; ++tries) {
      frame = Frame(doc, c.offsets[i], c.height, c.look, grab++);
      step = stitcher.Offer(frame);
      if (step.outcome != Outcome::Moving) break;
    }
    ASSERT_EQ(Name(step.outcome), Name(c.outcomes[i])) << "frame " << i << " rows " << step.rows;
    if (step.outcome == Outcome::Started || step.outcome == Outcome::Added ||
        step.outcome == Outcome::Full)
      used.push_back({c.offsets[i], frame});
    if (step.outcome == Outcome::Started || step.outcome == Outcome::Added ||
        step.outcome == Outcome::Full || step.outcome == Outcome::Unchanged)
      lastAtEnd = frame;
  }
  // The expected picture: the first frame's top band, every row from the first frame that
  // showed it whole, the last frame's bottom band; cut to the limit.
  std::vector<const uint8_t*> rows;
  for (int y = 0; y < c.look.header; ++y) rows.push_back(used[0].frame.Row(y));
  const int first = used[0].offset, end = used.back().offset + moving;
  for (int r = first; r < end; ++r)
    for (const Used& u : used)
      if (r < u.offset + moving) {
        rows.push_back(u.frame.Row(c.look.header + r - u.offset));
        break;
      }
  const int room = c.maxHeight - c.look.footer;
  if (int(rows.size()) > room) rows.resize(room);
  for (int y = c.height - c.look.footer; y < c.height; ++y) rows.push_back(lastAtEnd.Row(y));

  const Bitmap picture = stitcher.Finish();
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, int(rows.size()));
  for (int y = 0; y < picture.height; ++y)
    ASSERT_EQ(std::memcmp(picture.Row(y), rows[y], picture.Stride()), 0) << "row " << y;
}

std::vector<int> Steps(int from, int step, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i * step);
  return v;
}

std::vector<Outcome> Added(int count) {  // the first frame starts, the others add
  std::vector<Outcome> v(count, Outcome::Added);
  v[0] = Outcome::Started;
  return v;
}

const std::vector<Segment> kText = {{Kind::Text, 2000}};

TEST(Stitcher, PlacesEveryRowOnceFromTheFrameThatFirstShowedIt) {
  const Case cases[] = {
      {"text, steps of 37", kText, 200, {}, Steps(0, 37, 12), Added(12)},
      {"text, steps of 1", kText, 120, {}, Steps(0, 1, 30), Added(30)},
      {"text, steps of 600", kText, 700, {}, Steps(0, 600, 3), Added(3)},
      {"a sticky header and footer", kText, 240, {40, 30}, Steps(0, 50, 10), Added(10)},
      {"a scroll bar's thumb moves", kText, 200, {0, 0, true}, Steps(0, 45, 10), Added(10)},
      {"a blinking caret", kText, 200, {0, 0, false, true}, Steps(0, 40, 8), Added(8)},
      {"a spinner", kText, 200, {0, 0, false, false, true}, Steps(0, 40, 8), Added(8)},
      {"bands, scroll bar and caret together", kText, 260, {30, 24, true, true},
       Steps(0, 60, 8), Added(8)},
  };
  for (const Case& c : cases) Stitch(c);
}

TEST(Stitcher, NeverGuessesBetweenShiftsThatFitAlike) {
  using O = Outcome;
  // Repeated rows [300, 420): from 200 to 300 the overlap shows only them.
  const std::vector<Segment> repeated = {{Kind::Text, 300}, {Kind::Repeated, 120},
                                         {Kind::Text, 600}};
  // Empty rows [200, 350), taller than a step of 100.
  const std::vector<Segment> empty = {{Kind::Text, 200}, {Kind::Empty, 150}, {Kind::Text, 600}};
  const Case cases[] = {
      {"repeated rows: waits, then a smaller step", repeated, 200, {}, {200, 300, 250, 300},
       {O::Started, O::Ambiguous, O::Added, O::Added}},
      {"repeated rows with the step known", repeated, 200, {}, {200, 300, 400},
       {O::Started, O::Added, O::Added}, 100},
      {"repeated rows: the steps seen so far decide", repeated, 200, {}, Steps(0, 100, 6),
       Added(6)},
      {"empty rows: waits, then a smaller step", empty, 200, {}, {100, 200, 150, 200, 250},
       {O::Started, O::Ambiguous, O::Added, O::Added, O::Added}},
      {"empty rows with the step known", empty, 200, {}, {100, 200, 300},
       {O::Started, O::Added, O::Added}, 100},
  };
  for (const Case& c : cases) Stitch(c);
}

TEST(Stitcher, AddsNothingUntilContentBelowTheEndShows) {
  using O = Outcome;
  const Case cases[] = {
      {"scrolled up and down again", kText, 200, {},
       {0, 100, 200, 120, 20, 0, 150, 260, 330},
       {O::Started, O::Added, O::Added, O::Behind, O::Behind, O::Behind, O::Behind, O::Added,
        O::Added}},
      {"too fast, then matching again", kText, 200, {}, {0, 100, 400, 250, 400},
       {O::Started, O::Added, O::TooFast, O::Added, O::Added}},
      {"the end: nothing new", kText, 200, {30, 20}, {0, 80, 160, 160, 160},
       {O::Started, O::Added, O::Added, O::Unchanged, O::Unchanged}},
      {"no scrolling at all", kText, 200, {0, 0, false, true}, {0, 0, 0},
       {O::Started, O::Unchanged, O::Unchanged}},
  };
  for (const Case& c : cases) Stitch(c);
}

TEST(Stitcher, StopsAtTheHeightLimit) {
  using O = Outcome;
  const Case cases[] = {
      {"the limit", kText, 200, {}, {0, 50, 100, 150, 200},
       {O::Started, O::Added, O::Added, O::Full, O::Full}, 0, 330},
      {"the limit with a bottom band", kText, 200, {20, 30}, {0, 50, 100, 150},
       {O::Started, O::Added, O::Added, O::Full}, 0, 310},
  };
  for (const Case& c : cases) Stitch(c);
}

TEST(Stitcher, UsesNoFrameInBetween) {
  const Bitmap doc = Document(kText);
  Stitcher stitcher;
  stitcher.Offer(Frame(doc, 0, 200, {}, 0));
  // Half of one place, half of another, as a grab during a repaint may show.
  Bitmap torn = Frame(doc, 60, 200, {}, 0);
  const Bitmap other = Frame(doc, 90, 200, {}, 0);
  for (int y = 100; y < 200; ++y) std::memcpy(torn.Row(y), other.Row(y), torn.Stride());
  const Stitcher::Step step = stitcher.Offer(torn);
  EXPECT_EQ(Name(step.outcome), Name(Outcome::Moving));
  EXPECT_TRUE(step.changed);
  EXPECT_EQ(stitcher.Picture().height, 200);
}

TEST(Stitcher, MemoryRefusedLowersTheLimit) {
  const Bitmap doc = Document(kText);
  std::vector<Bitmap> frames;
  for (int offset = 0; offset < 1800; offset += 150) frames.push_back(Frame(doc, offset, 200, {}, 0));
  Stitcher stitcher;
  {
    const test::RefuseAllocationsAbove refused(size_t(kWidth) * 4 * 500);
    stitcher.Offer(frames[0]);
  }
  Stitcher::Step step;
  for (size_t i = 1; i < frames.size() && step.outcome != Outcome::Full; ++i)
    step = stitcher.Offer(frames[i]);
  EXPECT_EQ(Name(step.outcome), Name(Outcome::Full));
  const int height = stitcher.Finish().height;
  EXPECT_GE(height, 200);
  EXPECT_LE(height, 500);
}

TEST(ScaledToFit, TakesTheNearestPixelAndNeverEnlarges) {
  Bitmap tall(4, 100, 32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 4; ++x) PutPixel(tall, x, y, uint32_t(y << 8 | x));
  const Bitmap small = ScaledToFit(tall, 40, 10);
  ASSERT_EQ(small.width, 1);  // 4 * 10 / 100 rounded down, at least one
  ASSERT_EQ(small.height, 10);
  for (int y = 0; y < 10; ++y) {
    const uint8_t* p = small.Row(y);
    EXPECT_EQ(p[1], 10 * y + 5) << y;  // the row nearest to the centre
    EXPECT_EQ(p[0], 2);
  }
  EXPECT_EQ(ScaledToFit(tall, 400, 400).height, 100);
}

}  // namespace
}  // namespace capzelt
