#pragma once
// An overlay window that plays a script of events into the overlay instead of a user, and the
// rest of what a region capture is given.
#include <functional>
#include <utility>
#include <vector>

#include "capture/region_capture.h"
#include "fakes/capture_fixture.h"
#include "fakes/fake_text_painter.h"

namespace capzelt::test {

class ScriptedOverlayWindow : public OverlayWindow {
 public:
  // Runs once per showing; it drives the overlay with its handlers, which run, as in the
  // window, inside the error guard: what escapes them is the standard error box.
  std::function<void(RegionOverlay&)> script;
  int shown = 0;
  Rect area;  // where the last showing was placed
  int errorBoxes = 0;

  void ShowModal(RegionOverlay& overlay, const Rect& at) override {
    ++shown;
    area = at;
    try {
      if (script) script(overlay);
    } catch (...) {
      ++errorBoxes;
    }
  }
};

struct FakePins : Pins {
  struct Pinned {
    Bitmap picture;
    Rect at;
  };
  std::vector<Pinned> pins;
  void Pin(Bitmap picture, const Rect& at) override { pins.push_back({std::move(picture), at}); }
};

struct FakeTextReader : TextReader {
  std::vector<FakePins::Pinned> read;
  void ReadText(Bitmap picture, const Rect& at) override { read.push_back({std::move(picture), at}); }
};

// The long capture's window: records the rectangles it was asked to watch and ends at once.
struct FakeLongCaptureWindow : LongCaptureWindow {
  std::vector<Rect> watched;
  void PanelSize(int, int& w, int& h, int& gap) override { w = 10, h = 10, gap = 2; }
  End Run(LongCapture&, const LongPlacement& placement) override {
    watched.push_back(placement.capture);
    return End::Cancelled;
  }
};

// The region capture with the fake screen, a scripted window and what it keeps between
// overlays.
struct RegionFixture : CaptureFixture<> {
  ScriptedOverlayWindow window;
  FakeTextPainter lettering;
  FakePins pins;
  FakeLongCaptureWindow longCapture;
  FakeTextReader reader;
  RegionChoices choices;

  void Capture(Point pointer = {}) {
    CaptureRegion({services, window, windowList, lettering, pins, longCapture, reader}, choices,
                  pointer);
  }
};

}  // namespace capzelt::test
