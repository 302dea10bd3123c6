#pragma once
// The captures: each grabs the screen, hands the picture to the saver (and, when the settings
// ask for it, to the clipboard) and reports a failed save.
#include "platform/desktop.h"
#include "save/save_pic.h"

namespace capzelt {

struct CaptureServices {
  platform::Screen& screen;
  platform::Notifier& notifier;
  SaveServices save;
  platform::Clipboard& clipboard;
};

// What every capture does with its picture: saves it and, when the settings say so, puts it on
// the clipboard too, also when saving failed, so that the capture is not lost. A failed save
// is reported as the failure of `capture`; a saved file, when the settings ask for it, by its
// path.
void Deliver(const Bitmap& picture, platform::CaptureKind capture, const CaptureServices& services);

// The whole primary screen.
void CaptureFullScreen(const CaptureServices& services);

}  // namespace capzelt
