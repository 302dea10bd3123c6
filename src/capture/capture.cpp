#include "capture/capture.h"

#include "app/texts.h"

namespace capzelt {

void CaptureFullScreen(const CaptureServices& sv) {
  {
    const Bitmap picture = sv.screen.Grab({0, 0, sv.screen.Width(), sv.screen.Height()});
    if (!SavePicture(picture, sv.save)) sv.notifier.ErrorBalloon(texts::kFullScreenSaveFailed);
  }
  sv.save.system.TrimWorkingSet();
}

}  // namespace capzelt
