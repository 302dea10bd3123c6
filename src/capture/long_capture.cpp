/*
 * Stitches repeated grabs of a screen rectangle into one tall picture while its content scrolls.
 * CaptureLong finds room for the panel, then hands a LongCapture to the window's Run. Each Watch
 * offers a new grab to the stitcher, whose outcome drives the notice, the delay to the next grab
 * and, through AfterNotch, auto-scroll: a further notch is asked for only when the one before has
 * brought rows or its response time is over. Only an end of Done delivers the picture.
 */
#include "capture/long_capture.h"

#include <optional>
#include <utility>

#include "capture/monitors.h"

namespace capzelt {

LongPlacement PlacePanel(const std::vector<platform::Monitor>& monitors, const Rect& rect,
                         int w, int h, int gap) {
  const Rect framed = rect.Inflate(gap);
  auto clampedY = [&](const Rect& work) {
    // With h greater than the work area's height the top edge wins, and the Contains test below
    // then rejects the place.
    return std::max(work.top, std::min(rect.top, work.bottom - h));
  };
  auto clampedX = [&](const Rect& work) {
    return std::max(work.left, std::min(rect.left, work.right - w));
  };
  if (const platform::Monitor* home = MonitorOf(monitors, rect)) {
    const Rect work = home->Room();
    const Rect beside[] = {
        {framed.right, clampedY(work), framed.right + w, clampedY(work) + h},
        {framed.left - w, clampedY(work), framed.left, clampedY(work) + h},
        {clampedX(work), framed.bottom, clampedX(work) + w, framed.bottom + h},
        {clampedX(work), framed.top - h, clampedX(work) + w, framed.top},
    };
    for (const Rect& p : beside)
      if (work.Contains(p)) return {rect, p};
    // Another monitor's corner, the one farthest from the rectangle.
    std::optional<Rect> best;
    for (const platform::Monitor& m : monitors) {
      const Rect o = m.Room();
      if (&m == home || o.Width() < w || o.Height() < h) continue;
      const Rect corners[] = {{o.left, o.top, o.left + w, o.top + h},
                              {o.right - w, o.top, o.right, o.top + h},
                              {o.left, o.bottom - h, o.left + w, o.bottom},
                              {o.right - w, o.bottom - h, o.right, o.bottom}};
      // The strict comparison keeps the earlier corner on a tie; a corner touching the framed
      // rectangle is never taken.
      for (const Rect& c : corners)
        if (c.Intersect(framed).Empty() &&
            (!best || DistanceSquared(c, rect) > DistanceSquared(*best, rect)))
          best = c;
    }
    if (best) return {rect, *best};
  }
  Rect capture = rect;
  // With top 100, bottom 900, h 60 and gap 4 the capture ends at 836 and the panel covers 840 to
  // 900. A rectangle too short for this keeps one row, and the panel then reaches below it.
  capture.bottom = std::max(rect.top + 1, rect.bottom - h - gap);
  const int top = capture.bottom + gap;
  return {capture, {rect.left, top, rect.left + w, top + h}};
}

LongCapture::LongCapture(platform::Screen& screen, const Rect& rect,
                         std::vector<platform::Monitor> monitors, int maxHeight)
    : screen_(screen), rect_(rect), monitors_(std::move(monitors)), stitcher_(maxHeight) {}

bool LongCapture::StartAutoScroll(int64_t now) {
  if (stitcher_.Full()) return false;
  autoScroll_ = true;
  notchAt_ = now;
  nothingNew_ = 0;
  return true;
}

LongCapture::Reply LongCapture::Watch(int64_t now) {
  Reply reply;
  Stitcher::Step step;
  try {
    step = stitcher_.Offer(GrabArea(screen_, rect_, monitors_));
  } catch (const std::bad_alloc&) {
    // Caught here because WithinMemory would abandon the whole capture; as Full it only stops
    // auto-scroll and sets the notice.
    step.outcome = Stitcher::Outcome::Full;
  }
  using O = Stitcher::Outcome;
  reply.pictureChanged = step.outcome == O::Started || step.outcome == O::Added;
  if (step.changed) lastChange_ = now;
  if (step.outcome == O::Full) notice_ = Notice::Full, autoScroll_ = false;
  if (step.outcome == O::TooFast && notice_ != Notice::Full) notice_ = Notice::TooFast;
  if (step.outcome == O::Added) notice_ = Notice::None;
  if (autoScroll_) AfterNotch(step, now, reply);
  // After a change at 5000 grabs run back to back until 5999; from 6000 they come every 240 ms,
  // unless auto-scroll is on.
  const bool busy = autoScroll_ || now - lastChange_ < kBusyAfterChange;
  reply.nextGrab = busy ? 0 : kIdleGrab;
  return reply;
}

void LongCapture::AfterNotch(const Stitcher::Step& step, int64_t now, Reply& reply) {
  using O = Stitcher::Outcome;
  switch (step.outcome) {
    case O::Moving:
    case O::Started:
      return;  // wait until the picture has settled
    case O::Added:
      // Two notches that agree make the step known: a first one may have been cut short by
      // smooth scrolling still under way.
      if (step.rows == notchRows_) stitcher_.KnowStep(step.rows);
      // Steps of 40, 120 and 120 rows reach KnowStep only at the third, with 120.
      notchRows_ = step.rows;
      nothingNew_ = 0;
      break;
    case O::TooFast:
    case O::Full:
      autoScroll_ = false;
      return;
    case O::Unchanged:
    case O::Behind:
    case O::Ambiguous:
      if (now - notchAt_ < kNotchResponse) return;  // the window may not have scrolled yet
      // The first notch without new rows is followed by another, the second in a row ends
      // auto-scroll; an Ambiguous grab neither counts nor resets the count.
      if (step.outcome != O::Ambiguous && ++nothingNew_ >= 2) {  // the end of the document
        autoScroll_ = false;
        return;
      }
      break;
  }
  reply.notch = true;
  notchAt_ = now;
}

void CaptureLong(const CaptureServices& sv, LongCaptureWindow& window, const Rect& rect) {
  WithinMemory(platform::CaptureKind::Region, sv, [&] {
    Bitmap picture;
    {
      std::vector<platform::Monitor> monitors = sv.screen.Monitors();
      const platform::Monitor* home = MonitorOf(monitors, rect);
      int w = 0, h = 0, gap = 0;
      window.PanelSize(home ? home->dpi : 96, w, h, gap);
      // Worked out before the list is moved into the capture, since home points into it.
      const LongPlacement placement = PlacePanel(monitors, rect, w, h, gap);
      LongCapture capture(sv.screen, placement.capture, std::move(monitors));
      if (window.Run(capture, placement) != LongCaptureWindow::End::Done) return;
      picture = capture.Finish();
    }
    if (picture.Empty())  // not even the first grab could be had
      sv.notifier.CaptureFailed(platform::CaptureKind::Region);
    else
      Deliver(picture, platform::CaptureKind::Region, sv);
  });
  sv.save.system.TrimWorkingSet();
}

}  // namespace capzelt
