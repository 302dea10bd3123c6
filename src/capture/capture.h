#pragma once
// The captures: each grabs the screen, hands the picture to the saver and reports a failed save
// with the tray icon's balloon.
#include "platform/desktop.h"
#include "save/save_pic.h"

namespace capzelt {

struct CaptureServices {
  platform::Screen& screen;
  platform::Notifier& notifier;
  SaveServices save;
};

// The whole primary screen.
void CaptureFullScreen(const CaptureServices& services);

}  // namespace capzelt
