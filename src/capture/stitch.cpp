/*
 * Builds one tall picture from grabs of a scrolling rectangle, comparing hashes of small pixel
 * cells instead of the pixels. Offer drives the work: it hashes the grab, finds the fixed bands at
 * the first usable motion, asks Place for the shift against the picture's end and appends the rows
 * that shift uncovers. Place gathers candidate shifts from equal row hashes and lets Fits check
 * them. picture_, tail_, moving_ and the band heights describe one state, so a change to one must
 * carry the others along. Finish comes after the last Offer, as it moves the picture out.
 */
#include "capture/stitch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace capzelt {

namespace {

// The top bit keeps the two kinds of cell value apart: it is set on a plain colour and cleared on
// a mixed hash, so a patterned cell cannot pass for a plain one.
constexpr uint64_t kOneColour = uint64_t(1) << 63;
constexpr int kProbes = 24;           // rows of a frame looked up in the reference
constexpr int kRepeatsPerProbe = 64;  // places one probe may suggest (repeated rows)
constexpr int kShiftsTried = 48;      // the most suggested shifts checked over the overlap
constexpr int kBandTolerance = 2;     // cells a band's row may change (a caret in an input box)

// The result depends on the order of the values, so the same cells in another order give another
// row hash. The shift brings high bits back down, as a multiplication carries changes upwards
// only.
inline uint64_t Mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// The cells at the edges that take part in no comparison: a scroll bar is up to about 34 pixels
// wide (at 200 %), and the rectangle's edge may cut a cell in two.
int EdgeCells(int perRow) { return perRow >= 8 ? 2 : perRow >= 4 ? 1 : 0; }

// Cells that may differ at a fitting shift beyond the quarter of those that hold something: a
// caret, a spinner, a small video.
int Allowance(int cells) { return std::max(4, std::min(64, cells / 32)); }

// `to` must be another object than `from`: its vectors are overwritten from iterators into `from`.
void CopyRows(const Stitcher::Cells& from, int first, int count, Stitcher::Cells& to) {
  to.rows = count, to.perRow = from.perRow;
  to.innerBegin = from.innerBegin, to.innerEnd = from.innerEnd;
  const size_t n = size_t(from.perRow);
  to.cell.assign(from.cell.begin() + first * n, from.cell.begin() + (first + count) * n);
  to.row.assign(from.row.begin() + first, from.row.begin() + first + count);
  to.blank.assign(from.blank.begin() + first, from.blank.begin() + first + count);
}

// Adds `from`'s rows [first, first + count) below `to`'s.
void AppendRows(Stitcher::Cells& to, const Stitcher::Cells& from, int first, int count) {
  const size_t n = size_t(from.perRow);
  to.cell.insert(to.cell.end(), from.cell.begin() + first * n,
                 from.cell.begin() + (first + count) * n);
  to.row.insert(to.row.end(), from.row.begin() + first, from.row.begin() + first + count);
  to.blank.insert(to.blank.end(), from.blank.begin() + first,
                  from.blank.begin() + first + count);
  to.rows += count;
}

// Drops `count` rows at the top of `cells` and adds `from`'s rows [first, first + count) below.
void ScrollRows(Stitcher::Cells& cells, const Stitcher::Cells& from, int first, int count) {
  const size_t n = size_t(cells.perRow);
  cells.cell.erase(cells.cell.begin(), cells.cell.begin() + count * n);
  cells.row.erase(cells.row.begin(), cells.row.begin() + count);
  cells.blank.erase(cells.blank.begin(), cells.blank.begin() + count);
  cells.rows -= count;
  AppendRows(cells, from, first, count);
}

// Both sides must come from frames of one width, because `a`'s inner range is used to index `b` as
// well.
int InnerDifferences(const Stitcher::Cells& a, int ay, const Stitcher::Cells& b, int by) {
  const uint64_t* p = a.Row(ay);
  const uint64_t* q = b.Row(by);
  int n = 0;
  for (int c = a.innerBegin; c < a.innerEnd; ++c) n += p[c] != q[c];
  return n;
}

}  // namespace

void Stitcher::HashRows(const uint8_t* first, size_t stride, int w, int rows, Cells& out) {
  out.rows = rows;
  // Rounds up, so a narrower last cell covers the remainder: 100 pixels give 4 cells, the last 4
  // pixels wide. One edge cell on each side is then left out, and cells 1 and 2 are compared.
  out.perRow = std::max(1, (w + kCellWidth - 1) / kCellWidth);
  const int edge = EdgeCells(out.perRow);
  out.innerBegin = edge, out.innerEnd = out.perRow - edge;
  out.cell.resize(size_t(out.rows) * out.perRow);
  out.row.resize(out.rows);
  out.blank.resize(out.rows);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = first + stride * size_t(y);
    uint64_t* cells = out.cell.data() + size_t(y) * out.perRow;
    for (int c = 0; c < out.perRow; ++c) {
      const int x0 = c * kCellWidth, x1 = std::min(w, x0 + kCellWidth);
      uint32_t first;
      std::memcpy(&first, row + 4 * x0, 4);
      first &= 0xFFFFFF;
      // The cell's first pixel in both halves, so that one XOR tests two pixels against it.
      // `differs` stays 0 while the whole cell has that colour.
      const uint64_t pair = uint64_t(first) << 32 | first;
      uint64_t h = 0x243F6A8885A308D3ull, differs = 0;
      int x = x0;
      // Two pixels at a time; the unused fourth byte of each is not part of the picture.
      for (; x + 2 <= x1; x += 2) {
        uint64_t v;
        std::memcpy(&v, row + 4 * x, 8);
        v &= 0x00FFFFFF00FFFFFFull;
        differs |= v ^ pair;
        h = Mix(h, v);
      }
      // The last pixel of a cell with an odd number of pixels, which happens at the right edge of
      // an odd width. An 8-byte read here would go past the row's pixels.
      if (x < x1) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        v &= 0xFFFFFF;
        differs |= v ^ first;
        h = Mix(h, v);
      }
      cells[c] = differs ? h & ~kOneColour : kOneColour | first;
    }
    uint64_t rh = 0x13198A2E03707344ull;
    bool blank = true;
    for (int c = out.innerBegin; c < out.innerEnd; ++c) {
      rh = Mix(rh, cells[c]);
      blank = blank && cells[c] == cells[out.innerBegin];
    }
    // Equal cells are not enough: a pattern repeating every 32 pixels gives equal hashes too, yet
    // such a row can still tell where it belongs.
    blank = blank && (cells[out.innerBegin] & kOneColour);
    out.row[y] = rh;
    out.blank[y] = blank;
  }
}

bool Stitcher::Fits(const Cells& a, int aFrom, const Cells& b, int bFrom, int count, int shift,
                    int* mismatches) const {
  // Rows of `a` that have a partner in `b`. With count 100, shift 30 compares rows 0 to 69 with 30
  // to 99, and shift -30 compares rows 30 to 99 with 0 to 69.
  const int y0 = std::max(0, -shift), y1 = std::min(count, count - shift);
  if (y1 - y0 < kMinOverlap) return false;
  const int inner = a.innerEnd - a.innerBegin;
  const int cells = (y1 - y0) * inner;
  const int allowance = Allowance(cells);
  // The loosest limit the final test can reach, as `holding` cannot exceed `cells`; stopping early
  // therefore rejects nothing that test would accept. For 70 rows of 20 inner cells it is 350 + 43
  // = 393.
  const int hopeless = cells / 4 + allowance;
  // What changes by itself stays in its columns; a wrong shift differs across whole rows.
  const int columnsAllowed = std::max(2, inner / 4);
  std::vector<uint8_t> columns(size_t(a.perRow), 0);
  int differ = 0, holding = 0, columnsDiffering = 0;
  for (int y = y0; y < y1; ++y) {
    const uint64_t* p = a.Row(aFrom + y);
    const uint64_t* q = b.Row(bFrom + y + shift);
    for (int c = a.innerBegin; c < a.innerEnd; ++c) {
      if (p[c] != q[c]) {
        // A differing cell counts as holding something even if both sides are plain, since their
        // colours then differ.
        ++differ, ++holding;
        if (!columns[c]) columns[c] = 1, ++columnsDiffering;
      } else {
        holding += !(p[c] & kOneColour);
      }
    }
    if (differ > hopeless || columnsDiffering > columnsAllowed) return false;
  }
  if (mismatches) *mismatches = differ;
  // Measured against the cells with content, so that empty space cannot excuse wrong text: if 40
  // of 1400 cells hold something, 10 + 43 may differ, not 393.
  return differ <= holding / 4 + allowance;
}

Stitcher::Choice Stitcher::Place(const Cells& frame, int from, const Cells& ref, int refFrom,
                                 int count, bool preferStill) const {
  // The largest shift in either direction that leaves kMinOverlap rows in common. Count 100 gives
  // 92, and `votes` has 185 entries with shift s at index s + 92.
  const int reach = count - kMinOverlap;
  Choice none;
  if (reach < 0) return none;

  // Shifts suggested by rows that match exactly, most suggested first.
  std::vector<std::pair<uint64_t, int>> index;
  index.reserve(count);
  for (int t = 0; t < count; ++t)
    if (!ref.blank[refFrom + t]) index.push_back({ref.row[refFrom + t], t});
  // Sorted by hash, then row, so the search below, with row 0 as its second key, lands on the
  // first row with the wanted hash.
  std::sort(index.begin(), index.end());
  std::vector<int> holding;
  for (int y = 0; y < count; ++y)
    if (!frame.blank[from + y]) holding.push_back(y);
  std::vector<int> votes(2 * size_t(reach) + 1, 0);
  // Spreads the probes over all rows with content. The division rounds down, so somewhat more than
  // kProbes may be used: 47 rows give a stride of 1 and 47 probes.
  const size_t stride = std::max<size_t>(1, holding.size() / kProbes);
  for (size_t i = 0; i < holding.size(); i += stride) {
    const int y = holding[i];
    auto at = std::lower_bound(index.begin(), index.end(), std::pair(frame.row[from + y], 0));
    for (int n = 0; at != index.end() && at->first == frame.row[from + y] &&
                    n < kRepeatsPerProbe;
         ++at, ++n) {
      const int s = at->second - y;
      if (s >= -reach && s <= reach) ++votes[s + reach];
    }
  }
  // The votes are negated so that an ascending sort puts the most suggested shift first and the
  // cut below drops the weakest.
  std::vector<std::pair<int, int>> suggested;  // (-votes, shift)
  for (int s = -reach; s <= reach; ++s)
    if (votes[s + reach]) suggested.push_back({-votes[s + reach], s});
  std::sort(suggested.begin(), suggested.end());
  if (suggested.size() > size_t(kShiftsTried)) suggested.resize(kShiftsTried);
  std::vector<int> tried;
  for (const auto& v : suggested) tried.push_back(v.second);
  // These are checked even without votes, for instance when every row is blank. A step that is
  // still 0 is skipped as a repeat of the first entry.
  for (int s : {0, knownStep_, lastStep_})
    if (s >= -reach && s <= reach && std::find(tried.begin(), tried.end(), s) == tried.end())
      tried.push_back(s);

  struct Fit {
    int shift, mismatches;
  };
  std::vector<Fit> fits;
  for (int s : tried) {
    int mismatches = 0;
    if (Fits(frame, from, ref, refFrom, count, s, &mismatches)) fits.push_back({s, mismatches});
  }
  // One colour at the frame's top and the reference's bottom: every shift that overlaps them
  // only fits, and no row can say which.
  int lead = 0, trail = 0;
  while (lead < count && frame.blank[from + lead] && frame.row[from + lead] == frame.row[from])
    ++lead;
  if (lead > 0)
    while (trail < count && ref.blank[refFrom + count - 1 - trail] &&
           ref.row[refFrom + count - 1 - trail] == frame.row[from])
      ++trail;
  // A shift of count - plain or more overlaps nothing but this colour. With count 100 and plain
  // 20, shifts 80 to 92 all fit, which is 20 - 8 + 1 = 13 shifts; those already in `fits` are
  // taken off below.
  const int plain = std::min(lead, trail);
  auto fitting = [&](int s) {
    if (s >= count - plain && s <= reach) return true;
    return std::any_of(fits.begin(), fits.end(), [s](const Fit& f) { return f.shift == s; });
  };
  int plainShifts = plain >= kMinOverlap ? plain - kMinOverlap + 1 : 0;
  for (const Fit& f : fits)
    if (f.shift >= count - plain && f.shift <= reach) --plainShifts;  // counted once
  const size_t fittingCount = fits.size() + size_t(std::max(0, plainShifts));

  Choice c;
  if (fittingCount == 0) return c;
  c.kind = Choice::One;
  // `exact` stays false here and in the branches that settle a tie by a step, so Offer accepts
  // such a choice from a settled frame but not from a changed one.
  if (preferStill && fitting(0)) {
    c.shift = 0;
  } else if (fittingCount == 1) {
    // With `fits` empty, the one fitting shift comes from the plain rows: `plain` is then exactly
    // kMinOverlap, which leaves `reach` alone.
    c.shift = fits.empty() ? reach : fits[0].shift;
    c.exact = !fits.empty() && fits[0].mismatches == 0;
  } else if (knownStep_ && fitting(knownStep_)) {
    c.shift = knownStep_;
  } else if (lastStep_ && fitting(lastStep_)) {
    c.shift = lastStep_;
  } else {
    c.kind = Choice::Several;
  }
  return c;
}

void Stitcher::Reserve(const Bitmap& frame) {
  // All of it now, so that growing never copies the picture (which would need it twice); pages
  // not yet written cost no memory. What the system refuses lowers the limit.
  rowLimit_ = std::max(maxHeight_, frame.height);
  for (;;) {
    try {
      picture_.pixels.reserve(frame.Stride() * size_t(rowLimit_));
      return;
    } catch (const std::bad_alloc&) {
      // The limit is halved down to the frame's own height, for example 30000, 15000, 7500 and so
      // on. If even one frame does not fit, the exception goes on to the caller.
      if (rowLimit_ <= frame.height) throw;
      rowLimit_ = std::max(frame.height, rowLimit_ / 2);
    }
  }
}

void Stitcher::Append(const Bitmap& frame, int fromRow, int rows) {
  const size_t stride = frame.Stride();
  const uint8_t* begin = frame.Row(fromRow);
  picture_.pixels.insert(picture_.pixels.end(), begin, begin + stride * size_t(rows));
  picture_.height += rows;
}

// Reads the pixels from `frame` and the cells from grab_, so grab_ must still hold this frame's
// hashes; the swap at the end of Offer comes later.
void Stitcher::KeepBottom(const Bitmap& frame) {
  const uint8_t* begin = frame.Row(frame.height - bottom_);
  bottomRows_.assign(begin, begin + frame.Stride() * size_t(bottom_));
  CopyRows(grab_, frame.height - bottom_, bottom_, bottomCells_);
}

// The bands can only shrink here. Each side is scanned from its outer edge up to the first row
// that changed beyond the tolerance, and everything from there inwards joins the moving rows.
void Stitcher::NarrowBands() {
  const int h = grab_.rows;
  int top = 0, bottom = 0;
  while (top < top_ && InnerDifferences(grab_, top, last_, top) <= kBandTolerance) ++top;
  while (bottom < bottom_ &&
         InnerDifferences(grab_, h - 1 - bottom, last_, h - 1 - bottom) <= kBandTolerance)
    ++bottom;
  if (top < top_) {
    // The rows above the end's moving rows are in the picture already.
    const int k = top_ - top;
    Cells above;
    HashRows(picture_.Row(picture_.height - moving_ - k), picture_.Stride(), picture_.width, k,
             above);
    AppendRows(above, tail_, 0, tail_.rows);
    tail_ = std::move(above);
    top_ = top, moving_ += k;
  }
  if (bottom < bottom_ && !full_) {
    // The rows below them come from the band of the frame placed at the end.
    const int k = std::min(bottom_ - bottom, rowLimit_ - bottom - picture_.height);
    picture_.pixels.insert(picture_.pixels.end(), bottomRows_.begin(),
                           bottomRows_.begin() + picture_.Stride() * size_t(k));
    picture_.height += k;
    AppendRows(tail_, bottomCells_, 0, k);
    full_ = k < bottom_ - bottom;
    bottom_ = bottom, moving_ = tail_.rows;
  }
}

Stitcher::Choice Stitcher::FindBands(const Cells& frame) {
  const int h = frame.rows;
  int top = 0, bottom = 0;
  while (top < h && InnerDifferences(frame, top, first_, top) <= kBandTolerance) ++top;
  // Stopping at the top band keeps the two from overlapping: for identical frames the top takes
  // every row, the bottom none, and `moving` is 0.
  while (bottom < h - top &&
         InnerDifferences(frame, h - 1 - bottom, first_, h - 1 - bottom) <= kBandTolerance)
    ++bottom;
  const int moving = h - top - bottom;
  Choice c;
  if (moving < 2 * kMinOverlap) {  // only a caret or the like changed
    c.kind = Choice::One;
    return c;
  }
  c = Place(frame, top, first_, top, moving, false);
  // The bands are stored for a downward scroll only; after any other result the next grab is held
  // against the first frame again.
  if (c.kind == Choice::One && c.shift > 0) top_ = top, bottom_ = bottom, moving_ = moving;
  return c;
}

Stitcher::Step Stitcher::Offer(const Bitmap& frame) {
  Hash(frame, grab_);
  Step step;
  if (!started_) {
    Reserve(frame);
    picture_.width = frame.width, picture_.height = 0, picture_.bitsPerPixel = 32;
    Append(frame, 0, frame.height);
    // A copy, because the swap below hands grab_'s cells to before_, and the first frame's are
    // needed until the bands are found.
    first_ = grab_;
    started_ = true;
    std::swap(before_, grab_);
    return step;
  }
  const int h = frame.height;
  step.changed = !Fits(grab_, 0, before_, 0, h, 0, nullptr);
  struct Keep {  // this grab is the one before the next, on every path
    Cells& grab;
    Cells& before;
    // Runs after the return value is set. Swapping reuses both buffers, but grab_ then holds old
    // cells, so whatever must outlast this call is copied from it.
    ~Keep() { std::swap(grab, before); }
  } keep{grab_, before_};
  if (full_) {
    step.outcome = Outcome::Full;
    return step;
  }
  if (!bandsKnown_) {
    const Choice c = FindBands(grab_);
    if (step.changed && !(c.kind == Choice::One && c.exact)) {
      step.outcome = Outcome::Moving;
      return step;
    }
    if (c.kind != Choice::One || c.shift <= 0) {
      step.outcome = c.kind == Choice::None    ? Outcome::TooFast
                     : c.kind == Choice::Several ? Outcome::Ambiguous
                     : c.shift < 0               ? Outcome::Behind
                                                 : Outcome::Unchanged;
      return step;
    }
    // The first frame's rows above its bottom band begin the picture.
    bandsKnown_ = true;
    // The band has to be copied out before the picture is cut above it. Shrinking with resize
    // keeps the capacity, so the reserved memory remains.
    const uint8_t* band = picture_.Row(h - bottom_);
    bottomRows_.assign(band, band + picture_.Stride() * size_t(bottom_));
    picture_.height = h - bottom_;
    picture_.pixels.resize(picture_.Stride() * size_t(picture_.height));
    CopyRows(first_, top_, moving_, tail_);
    CopyRows(first_, h - bottom_, bottom_, bottomCells_);
    last_ = std::move(first_);
    first_ = Cells();
  }
  if (!step.changed) NarrowBands();
  // Comes after NarrowBands, which may change top_ and moving_. last_ may be a frame scrolled
  // back, so standing still alone does not mean shift 0: Place also requires that 0 fits the
  // picture's end.
  const bool still = Fits(grab_, top_, last_, top_, moving_, 0, nullptr);
  const Choice c = Place(grab_, top_, tail_, 0, moving_, still);
  if (step.changed && !(c.kind == Choice::One && c.exact)) {
    step.outcome = Outcome::Moving;
    return step;
  }
  if (c.kind == Choice::None) {
    // Follows a scroll back beyond the reach of the picture's end. With 480 moving rows, a first
    // step back of 300 still overlaps the end; after a second one only the frame placed before
    // does, and last_ moves along.
    const bool near = Place(grab_, top_, last_, top_, moving_, false).kind != Choice::None;
    step.outcome = near ? Outcome::Behind : Outcome::TooFast;
    if (near) last_ = grab_;
    return step;
  }
  if (c.kind == Choice::Several) {
    step.outcome = Outcome::Ambiguous;
    return step;
  }
  last_ = grab_;
  if (c.shift < 0) {
    step.outcome = Outcome::Behind;
    return step;
  }
  // Not reached by a frame lying above the end, so the band kept belongs to content at the
  // picture's end.
  KeepBottom(frame);
  if (c.shift == 0) {
    step.outcome = Outcome::Unchanged;
    return step;
  }
  // The bottom band's rows are held back, as Finish adds them below the rest.
  const int room = rowLimit_ - bottom_ - picture_.height;
  const int rows = std::min(c.shift, room);
  // The new rows are the lowest moving ones. With top_ 80, moving_ 480 and shift 120 they are
  // frame rows 440 to 559; with room for 50, rows 440 to 489 go in and the picture is full.
  Append(frame, top_ + moving_ - c.shift, rows);
  ScrollRows(tail_, grab_, top_ + moving_ - c.shift, c.shift);
  lastStep_ = c.shift;
  full_ = rows < c.shift || rows == room;
  step.outcome = full_ ? Outcome::Full : Outcome::Added;
  step.rows = rows;
  return step;
}

Bitmap Stitcher::Finish() {
  // Without known bands the picture is still the whole first frame, its bottom included, and
  // nothing is added.
  if (bandsKnown_ && bottom_ > 0) {
    picture_.pixels.insert(picture_.pixels.end(), bottomRows_.begin(), bottomRows_.end());
    picture_.height += bottom_;
  }
  return std::move(picture_);
}

Bitmap ScaledToFit(const Bitmap& picture, int width, int height) {
  if (picture.Empty() || width <= 0 || height <= 0) return Bitmap();
  const double scale = std::min({1.0, double(width) / picture.width,
                                 double(height) / picture.height});
  // At least one pixel each way: 20 x 30000 into 300 x 400 has a scale of about 0.013, which would
  // round the width down to 0.
  const int w = std::max(1, int(picture.width * scale)), h = std::max(1, int(picture.height * scale));
  Bitmap out(w, h, 32);
  for (int y = 0; y < h; ++y) {
    // Needs 32 bits per pixel in the source. Adding 0.5 takes the centre: for 20000 rows scaled to
    // 400, row 0 reads source row 25 and row 399 reads 19975.
    const uint32_t* src = reinterpret_cast<const uint32_t*>(
        picture.Row(std::min(picture.height - 1, int((y + 0.5) * picture.height / h))));
    uint32_t* dst = reinterpret_cast<uint32_t*>(out.Row(y));
    for (int x = 0; x < w; ++x)
      dst[x] = src[std::min(picture.width - 1, int((x + 0.5) * picture.width / w))];
  }
  return out;
}

}  // namespace capzelt
