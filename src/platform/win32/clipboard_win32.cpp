#include "platform/win32/clipboard_win32.h"

#include <cstring>

#include "image/clipboard_dib.h"
#include "platform/win32/text_win32.h"

namespace capzelt::platform {

void Win32Clipboard::PutPicture(const Bitmap& picture) {
  format_ = CF_DIB;  // what a failure below was to put
  timer_.Stop();
  waiting_.Reset();
  const size_t size = PackedDibSize(picture);
  if (size == 0) return GiveUp();
  waiting_.Reset(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!waiting_) return GiveUp();
  {
    const win32::LockedMemory locked(waiting_.Get());
    if (!locked.bytes()) return GiveUp();
    WritePackedDib(picture, static_cast<uint8_t*>(locked.bytes()));
  }
  Put();
}

void Win32Clipboard::PutText(const std::string& utf8) {
  format_ = CF_UNICODETEXT;
  timer_.Stop();
  waiting_.Reset();
  const std::wstring text = win32::WideFromUtf8(utf8);
  const size_t size = (text.size() + 1) * sizeof(wchar_t);
  waiting_.Reset(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!waiting_) return GiveUp();
  {
    const win32::LockedMemory locked(waiting_.Get());
    if (!locked.bytes()) return GiveUp();
    std::memcpy(locked.bytes(), text.c_str(), size);
  }
  Put();
}

void Win32Clipboard::Put() {
  if (TryPut()) return;
  retriesLeft_ = kRetries;
  if (!timer_.Start(kRetryMs)) GiveUp();
}

void Win32Clipboard::Retry() {
  if (TryPut()) {
    timer_.Stop();
  } else if (--retriesLeft_ <= 0) {
    timer_.Stop();
    GiveUp();
  }
}

bool Win32Clipboard::TryPut() {
  const win32::OpenedClipboard clipboard(owner_);
  if (!clipboard.IsOpen()) return false;  // another program has it open
  // Emptied first in any case: should the picture not get there, nobody pastes an older one
  // believing it the new capture.
  const bool put = EmptyClipboard() && SetClipboardData(format_, waiting_.Get());
  if (put) waiting_.Detach();  // the system's now
  return put;
}

void Win32Clipboard::GiveUp() {
  waiting_.Reset();
  if (failed_)
    failed_(format_ == CF_UNICODETEXT ? ClipboardContent::Text : ClipboardContent::Picture);
}

}  // namespace capzelt::platform
