// The clipboard held by another program until the retries run out: what could not be copied is
// told, so that the application can say which it was.
#include "platform/win32/clipboard_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace capzelt {
namespace {

HWND MessageWindow() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

TEST(Win32Clipboard, AClipboardHeldToTheEndTellsWhatWasNotCopied) {
  const win32::WindowHandle owner(MessageWindow()), holder(MessageWindow());
  ASSERT_TRUE(owner && holder);
  for (const auto want : {platform::ClipboardContent::Text, platform::ClipboardContent::Picture}) {
    std::vector<platform::ClipboardContent> failed;
    platform::Win32Clipboard clipboard(owner.Get(), 7,
                                       [&](platform::ClipboardContent c) { failed.push_back(c); });
    ASSERT_TRUE(OpenClipboard(holder.Get()));  // another program holds it
    if (want == platform::ClipboardContent::Text)
      clipboard.PutText("#1E90FF");
    else
      clipboard.PutPicture(Bitmap(4, 3));
    for (int i = 0; i < platform::Win32Clipboard::kRetries; ++i) clipboard.Retry();
    CloseClipboard();
    EXPECT_EQ(failed, std::vector<platform::ClipboardContent>{want});
  }
}

}  // namespace
}  // namespace capzelt
