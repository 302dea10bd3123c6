/*
 * Takes a picture of the screen and hands it on to file, clipboard and notices. CaptureFullScreen
 * picks the area, GrabPicture copies it, and Deliver saves it, reading the settings anew for each
 * capture.
 */
#include "capture/capture.h"

#include "capture/monitors.h"
#include "capture/pointer.h"

namespace capzelt {

void Deliver(const Bitmap& picture, platform::CaptureKind capture, const CaptureServices& sv) {
  const Settings settings = ReadSettings(sv.save.profile, sv.save.system, kSaveKeys);
  std::wstring path;
  const bool saved = SavePicture(picture, settings, sv.save, &path);
  // Before the clipboard, whose failure notice is to replace this one.
  if (saved && settings.NotifySaved) sv.notifier.PictureSaved(path);
  // Does not depend on `saved`: a picture that could not be written can still be pasted.
  if (settings.CopyToClipboard && !picture.Empty()) sv.clipboard.PutPicture(picture);
  if (!saved) sv.notifier.CaptureFailed(capture);
}

Bitmap GrabPicture(const CaptureServices& sv, const Rect& area, const Monitors& monitors) {
  Bitmap picture = GrabArea(sv.screen, area, monitors);
  // Without a pointer source the setting is not even read.
  if (sv.pointer && ReadSettings(sv.save.profile, sv.save.system, kCaptureKeys).Cursor)
    AddPointer(picture, area, monitors, *sv.pointer);
  return picture;
}

void CaptureFullScreen(const CaptureServices& sv, Point pointer) {
  WithinMemory(platform::CaptureKind::FullScreen, sv, [&] {
    const Monitors monitors = sv.screen.Monitors();
    const MonitorChoice choice = ReadSettings(sv.save.profile, sv.save.system, kCaptureKeys).Monitors;
    Deliver(GrabPicture(sv, CaptureArea(choice, monitors, pointer), monitors),
            platform::CaptureKind::FullScreen, sv);
  });
  // Outside the lambda, whose picture has been freed by now.
  sv.save.system.TrimWorkingSet();
}

}  // namespace capzelt
