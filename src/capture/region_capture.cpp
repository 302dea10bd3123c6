#include "capture/region_capture.h"

#include <future>
#include <utility>

#include "capture/monitors.h"
#include "capture/window_pick.h"

namespace capzelt {

void CaptureRegion(const RegionServices& services, RegionChoices& choices, Point pointer) {
  const CaptureServices& sv = services.capture;
  WithinMemory(platform::CaptureKind::Region, sv, [&] {
    using State = RegionOverlay::State;
    State ended;
    Bitmap picture;
    Rect at;
    {
      const Monitors monitors = sv.screen.Monitors();
      const Settings settings =
          ReadSettings(sv.save.profile, sv.save.system, kCaptureKeys | kRegionKeys);
      const Rect area = CaptureArea(settings.Monitors, monitors, pointer);
      // Listed while the screen is grabbed, so that both show the same moment and the list (a
      // question to the system per window) adds next to nothing to the opening. Where no thread
      // can be started, the list is made by get().
      std::future<std::vector<platform::TopLevelWindow>> listed;
      if (settings.PickWindow)
        listed = std::async([&services] { return services.windows.TopLevelWindows(); });
      RegionOverlay overlay(GrabPicture(sv, area, monitors), MonitorsIn(monitors, area));
      if (const std::optional<Rect>& last = choices.last.Recorded())
        overlay.OfferLast(last->Offset(-area.left, -area.top));
      if (listed.valid()) overlay.PickWindows(WindowsIn(listed.get(), area, monitors));
      overlay.ShowMagnifier(settings.Magnifier);
      overlay.AllowEditing(settings.Edit, choices.style, services.lettering);
      services.window.ShowModal(overlay, area);
      choices.style = overlay.EditStyle();
      ended = overlay.state();
      if (ended == State::ColourCopied) {
        sv.clipboard.PutText(overlay.ColourText());
        return;
      }
      // Taken before the overlay's pictures go, and only then saved: the two screen-sized
      // pictures are given back first.
      picture = overlay.Picture();
      at = overlay.Selection().Offset(area.left, area.top);
    }
    // Every way of using the selection makes it the one to repeat.
    if (ended != State::Cancelled) choices.last.Record(at);
    switch (ended) {
      case State::Selected: Deliver(picture, platform::CaptureKind::Region, sv); break;
      // On the clipboard only, with no file and no notice.
      case State::Copied: sv.clipboard.PutPicture(picture); break;
      case State::Pinned: services.pins.Pin(std::move(picture), at); break;
      case State::Long: CaptureLong(sv, services.longCapture, at); break;
      case State::TextRead: services.text.ReadText(std::move(picture), at); break;
      default: break;
    }
  });
}

}  // namespace capzelt
