#pragma once
// The long capture's stitching: grabs of one screen rectangle while its content scrolls up, in;
// the tall picture of the content, every row once and in order, out. Pure: it sees only the
// frames it is given, so every rule below is tested on synthetic pictures.
//
// How a frame is placed:
// - Each frame row is cut into cells of kCellWidth pixels, and each cell hashed (a cell of one
//   colour keeps that colour as its hash, so "empty" is known). The cells near the left and right
//   edges are left out of every comparison: a scroll bar's thumb lives there and moves whatever
//   the content does.
// - The first frame that shows motion, held against the first frame at the same place, gives
//   the fixed bands: the rows at the top and the bottom that stayed put (a sticky header, a
//   status bar, an input box). The top ones stay as the first frame had them, the bottom ones
//   are taken from the last frame placed at the end. Rows wrongly counted into a band (empty
//   rows that happen to match) cost nothing: the first frame gives every row above the band's
//   end, the last frame every row below. Such rows leave the band as soon as a settled frame
//   shows them changed, so that they hide no motion; until then, only where the height limit
//   cuts the picture short do they show, as the rows they were, above the bottom band.
// - A frame's moving rows are matched against the end of the picture so far (its last
//   moving-height rows, as the picture has them), not against the frame before: a scroll back
//   up then matches above the end and adds nothing until new rows come from below. Shifts
//   come from whole rows that match exactly (probes) and are then checked over the whole
//   overlap; a shift fits when the cells that differ keep to a quarter of the columns (a caret,
//   a spinner, a playing video stay where they are; a wrong shift differs across whole rows)
//   and to a quarter of the cells that hold something, plus a few.
// - Several fitting shifts (repeated rows, empty space taller than a step) are never guessed
//   between: the known step (auto-scroll's) or the step seen last decides, else the frame waits
//   for a better one. No fitting shift at all is reported: the content moved further than the
//   rectangle is high.
// - Only settled frames (the grab before was the same, allowing a caret and the like) are used,
//   or frames that match exactly, so the in-between pictures of smooth scrolling are not.
// The work per frame depends on the frame's size only, never on the picture's height.
#include <cstdint>
#include <vector>

#include "image/bitmap.h"

namespace capzelt {

class Stitcher {
 public:
  static constexpr int kMaxHeight = 30000;
  static constexpr int kCellWidth = 32;
  static constexpr int kMinOverlap = 8;  // rows a match needs in common with the picture's end

  enum class Outcome {
    Started,    // the first frame: the picture begins with it
    Moving,     // differs from the grab before and matches nowhere exactly: not settled yet
    Unchanged,  // the content stands where the picture ends (what changes by itself aside)
    Added,      // new rows at the bottom
    Behind,     // the content lies above the picture's end (scrolled back): nothing added
    Ambiguous,  // several shifts fit and none agrees with the steps known: waiting
    TooFast,    // nothing overlaps the picture's end or the frame before
    Full,       // the height limit (or the memory) is reached: nothing more is added
  };
  struct Step {
    Outcome outcome = Outcome::Started;
    int rows = 0;          // rows added
    bool changed = false;  // differs from the grab before beyond what changes by itself
  };

  // `maxHeight`: the tallest picture to make, bands included. Memory for it is reserved at the
  // first frame; where the system has less, the limit is what it gives.
  explicit Stitcher(int maxHeight = kMaxHeight) : maxHeight_(maxHeight) {}

  // A grab of the rectangle, 32 bits per pixel, the same size every time.
  Step Offer(const Bitmap& frame);
  // The step of one scroll (auto-scroll's notch), which decides between shifts that fit alike.
  void KnowStep(int rows) { knownStep_ = rows; }

  // The picture so far, without the bottom band (shown while capturing).
  const Bitmap& Picture() const { return picture_; }
  // Its height once finished, the bottom band included.
  int Height() const { return picture_.height + (bandsKnown_ ? bottom_ : 0); }
  bool Full() const { return full_; }
  // The tall picture; the stitcher is spent afterwards.
  Bitmap Finish();

  // The cells of a frame: per row, one hash per cell (a one-coloured cell's hash is its colour
  // with the top bit set), a hash of the row's inner cells and whether they are all one colour.
  struct Cells {
    int rows = 0, perRow = 0, innerBegin = 0, innerEnd = 0;
    std::vector<uint64_t> cell;
    std::vector<uint64_t> row;
    std::vector<uint8_t> blank;
    const uint64_t* Row(int y) const { return cell.data() + size_t(y) * perRow; }
  };
  static void Hash(const Bitmap& frame, Cells& out) {
    HashRows(frame.Row(0), frame.Stride(), frame.width, frame.height, out);
  }
  static void HashRows(const uint8_t* first, size_t stride, int width, int rows, Cells& out);

 private:
  struct Choice {
    enum Kind { None, One, Several } kind = None;
    int shift = 0;
    bool exact = false;
  };
  // Where `frame`'s rows [from, from + count) lie against `ref`'s rows [refFrom, refFrom + count):
  // frame row y shows what ref row y + shift shows.
  Choice Place(const Cells& frame, int from, const Cells& ref, int refFrom, int count,
               bool preferStill) const;
  bool Fits(const Cells& a, int aFrom, const Cells& b, int bFrom, int count, int shift,
            int* mismatches) const;
  // The bands from the first frame and this one; what Place said of the rows between.
  Choice FindBands(const Cells& frame);
  void Append(const Bitmap& frame, int fromRow, int rows);
  void KeepBottom(const Bitmap& frame);
  // Gives the bands' rows that this settled frame shows changed to the moving rows.
  void NarrowBands();
  void Reserve(const Bitmap& frame);

  int maxHeight_;
  int rowLimit_ = 0;  // rows the reserved memory holds
  Bitmap picture_;
  bool started_ = false, bandsKnown_ = false, full_ = false;
  int top_ = 0, bottom_ = 0, moving_ = 0;
  Cells grab_, before_;  // this frame's cells and the grab's before
  Cells first_;          // the first frame's, until the bands are known
  Cells tail_;           // the picture's last moving_ rows, as cells
  Cells last_;           // the last frame placed (its moving rows are rows [top_, ...))
  std::vector<uint8_t> bottomRows_;  // the bottom band of the last frame placed at the end
  Cells bottomCells_;                // and its cells
  int knownStep_ = 0, lastStep_ = 0;
};

// `picture` scaled down (never up) to fit `width` x `height`, each pixel the source pixel
// nearest to its centre: cheap whatever the picture's height.
Bitmap ScaledToFit(const Bitmap& picture, int width, int height);

}  // namespace capzelt
