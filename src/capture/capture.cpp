#include "capture/capture.h"

namespace capzelt {

void Deliver(const Bitmap& picture, platform::CaptureKind capture, const CaptureServices& sv) {
  const Settings settings = ReadSettings(sv.save.profile, sv.save.system);
  const bool saved = SavePicture(picture, settings, sv.save);
  if (settings.CopyToClipboard && !picture.Empty()) sv.clipboard.PutPicture(picture);
  if (!saved) sv.notifier.CaptureFailed(capture);
}

void CaptureFullScreen(const CaptureServices& sv) {
  Deliver(sv.screen.Grab(sv.screen.Bounds()), platform::CaptureKind::FullScreen, sv);
  sv.save.system.TrimWorkingSet();
}

}  // namespace capzelt
