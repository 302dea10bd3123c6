#include "capture/capture.h"

namespace capzelt {

void CaptureFullScreen(const CaptureServices& sv) {
  {
    const Bitmap picture = sv.screen.Grab(sv.screen.Bounds());
    if (!SavePicture(picture, sv.save)) sv.notifier.CaptureFailed(platform::CaptureKind::FullScreen);
  }
  sv.save.system.TrimWorkingSet();
}

}  // namespace capzelt
