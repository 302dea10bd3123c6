#pragma once
// An overlay window that plays a script of events into the overlay instead of a user.
#include <functional>
#include <utility>
#include <vector>

#include "capture/overlay.h"
#include "fakes/fake_text_painter.h"

namespace capzelt::test {

class ScriptedOverlayWindow : public OverlayWindow {
 public:
  // Runs once per showing; it drives the overlay with its handlers.
  std::function<void(RegionOverlay&)> script;
  int shown = 0;
  Rect area;  // where the last showing was placed
  FakeTextPainter lettering;
  markup::Style style;

  void ShowModal(RegionOverlay& overlay, const Rect& at) override {
    ++shown;
    area = at;
    if (script) script(overlay);
  }
  platform::TextPainter& Lettering() override { return lettering; }
  markup::Style& KeptStyle() override { return style; }
  void Pin(Bitmap picture, const Rect& at) override { pins.push_back({std::move(picture), at}); }
  void ReadText(Bitmap picture, const Rect& at) override {
    read.push_back({std::move(picture), at});
  }
  struct Pinned {
    Bitmap picture;
    Rect at;
  };
  std::vector<Pinned> pins, read;
};

}  // namespace capzelt::test
