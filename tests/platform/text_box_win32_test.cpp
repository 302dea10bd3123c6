// The text typed on a selection: its box grows with the text, however the text comes.
#include "platform/win32/text_box_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/window_win32.h"

namespace capzelt {
namespace {

// A window that hands the box what a parent hands it.
class Parent : public win32::Window {
 public:
  Parent() {
    Create({L"CapzeltTextBoxTest"}, 0, L"", WS_POPUP, 0, 0, 400, 300, nullptr);
  }
  using Window::hwnd;
  win32::TextBox box;

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND) box.OnCommand(wParam, lParam);
    if (msg == WM_CTLCOLOREDIT) return box.Colours(HDC(wParam));
    return Window::OnMessage(msg, wParam, lParam);
  }
};

SIZE BoxSize(HWND parent) {
  RECT r = {};
  GetWindowRect(FindWindowExW(parent, nullptr, L"EDIT", nullptr), &r);
  return {r.right - r.left, r.bottom - r.top};
}

TEST(TextBox, GrowsWithTextThatComesWithoutATypedKey) {
  Parent parent;
  parent.box.Open(parent.hwnd(), {10, 10}, {10, 10, 390, 290}, 20, 0xFF0000);
  const HWND edit = FindWindowExW(parent.hwnd(), nullptr, L"EDIT", nullptr);
  ASSERT_TRUE(edit);
  const SIZE empty = BoxSize(parent.hwnd());
  // Text put in by the control itself (as an input method's commit is, which no message the
  // box could watch announces): the control's own notice of the change makes it grow.
  SendMessageW(edit, EM_REPLACESEL, FALSE, LPARAM(L"a text of some length\r\nand a second line"));
  const SIZE grown = BoxSize(parent.hwnd());
  EXPECT_GT(grown.cx, empty.cx);
  EXPECT_GT(grown.cy, empty.cy);
  EXPECT_LE(grown.cx, 380);
  EXPECT_EQ(parent.box.Close(), "a text of some length\nand a second line");
  EXPECT_FALSE(parent.box.IsOpen());
}

}  // namespace
}  // namespace capzelt
