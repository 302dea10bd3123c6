/*
 * Ties a native window to a C++ object and passes its messages to OnMessage. Create hands the
 * object to CreateWindowExW, Proc stores it in the window's user data at WM_NCCREATE, and later
 * messages find it there. The destructor or Detach cuts the link.
 */
#include "platform/win32/window_win32.h"

#include "platform/failure.h"

namespace capzelt::win32 {

namespace {
ErrorReport g_errorReport = nullptr;
}  // namespace

void SetErrorReport(ErrorReport report) { g_errorReport = report; }

void ReportError(const std::exception_ptr& error) {
  // With no report set, the error is dropped silently.
  if (g_errorReport) g_errorReport(error);
}

Window::~Window() {
  if (!hwnd_) return;
  // The window_ member is destroyed after this body, when the derived part is already gone, so
  // OnMessage must no longer be reached.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);  // the messages of its destruction go nowhere
  hwnd_ = nullptr;
}

void Window::Create(const Class& cls, DWORD exStyle, const std::wstring& caption, DWORD style,
                    int x, int y, int width, int height, HWND owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  // A class already registered under this name is used as it is, whatever else `cls` holds.
  if (!GetClassInfoExW(instance, cls.name, &wc)) {
    wc.style = cls.style;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hIcon = cls.icon;
    wc.hCursor = cls.cursor;
    wc.hbrBackground = cls.background;
    wc.lpszClassName = cls.name;
    RegisterClassExW(&wc);
  }
  window_.Reset(CreateWindowExW(exStyle, cls.name, caption.c_str(), style, x, y, width, height,
                                owner, nullptr, instance, this));
  if (!window_) throw Failure(Failure::kWindowNotCreated);
}

LRESULT Window::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void Window::Detach() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  window_.Detach();  // the system has destroyed it
}

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet.
  if (!window) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  // An escaped error leaves the result at 0, which at WM_NCCREATE makes the creation fail.
  Guarded([&] { result = window->OnMessage(msg, wParam, lParam); });
  // The object is used once more after its handler, so OnMessage must not delete it during
  // WM_NCDESTROY.
  if (msg == WM_NCDESTROY) window->Detach();
  return result;
}

}  // namespace capzelt::win32
