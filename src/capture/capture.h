#pragma once
// The captures: each grabs the screen, hands the picture to the saver (and, when the settings
// ask for it, to the clipboard) and reports a failed save.
#include <cstdint>
#include <new>

#include "platform/desktop.h"
#include "platform/pointer.h"
#include "save/save_pic.h"

namespace capzelt {

struct CaptureServices {
  platform::Screen& screen;
  platform::Notifier& notifier;
  SaveServices save;
  platform::Clipboard& clipboard;
  platform::PointerSource* pointer = nullptr;  // for "[Capture] Cursor"; none: never drawn
};

// A picture of `area` for the user: the monitors' pixels, white where none shows, and, when
// "[Capture] Cursor" asks for it (read now), the pointer as it is now.
Bitmap GrabPicture(const CaptureServices& services, const Rect& area,
                   const std::vector<platform::Monitor>& monitors);

// What every capture does with its picture: saves it and, when the settings say so, puts it on
// the clipboard too, also when saving failed, so that the capture is not lost. A failed save
// is reported as the failure of `capture`; a saved file, when the settings ask for it, by its
// path.
void Deliver(const Bitmap& picture, platform::CaptureKind capture, const CaptureServices& services);

// Runs a capture whose pictures may not fit in memory: a picture that cannot be allocated is a
// failed capture (the capture's balloon, no file), not an error of the program.
template <class F>
void WithinMemory(platform::CaptureKind capture, const CaptureServices& services, F&& run) {
  try {
    run();
  } catch (const std::bad_alloc&) {
    services.notifier.CaptureFailed(capture);
  }
}

// PrintScreen: the monitors the settings choose ("[Capture] Monitors", read now), white where
// no monitor shows. `pointer` is where the pointer was when the capture was asked for.
void CaptureFullScreen(const CaptureServices& services, Point pointer);

}  // namespace capzelt
