/*
 * Shows a picture in a window while its text is read in the background. The constructor places the
 * window, makes the controls and starts the reading, whose thread reports back only by posting
 * kTextRead; the text is then fetched on the window's own thread. A reading that has ended or was
 * cancelled moves to the board, which holds it until its thread is done, so that closing one
 * window need not wait. The window objects stay in the board's list as well, because Close can run
 * inside their own message handlers.
 */
#include "ocr/text_window_win32.h"

#include <commctrl.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <thread>

#include "ocr/engine_heap_win32.h"
#include "ocr/tesseract_engine.h"
#include "ocr/text_window.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt::ocr {

namespace {

constexpr wchar_t kClass[] = L"CapzeltText";
constexpr UINT kTextRead = WM_APP + 1;  // posted by the reading's thread
constexpr UINT_PTR kClipboardTimer = 1;
enum ControlId : int { kText = 100, kCopy, kClose };
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// On the taskbar and in Alt+Tab even though the program's other windows are not.
constexpr DWORD kExStyle = WS_EX_APPWINDOW;

// Made with no size, since LayOut places it later. A failure is reported and gives null, which
// LayOut skips.
HWND Control(const wchar_t* cls, const std::wstring& text, DWORD style, HWND parent, int id) {
  HWND w = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  if (!w) REPORT_FAILURE(L"CreateWindowExW", GetLastError());
  return w;
}

}  // namespace

TextWindow::TextWindow(TextWindows& board, Bitmap picture, const Rect& selection)
    : board_(board), picture_(std::move(picture)) {
  // The monitor of the selection decides the scale and the place.
  const RECT sel = {selection.left, selection.top, selection.right, selection.bottom};
  HMONITOR monitor = MonitorFromRect(&sel, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  UINT dpiX = 96, dpiY = 96;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = 96;
  dpi_ = int(dpiX);
  const Rect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  RECT frame = {0, 0, 0, 0};
  // Grown from an empty rectangle, the frame has a negative left and top: -8, -31, 8, 8 would mean
  // 16 pixels more in width and 39 in height.
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, UINT(dpi_));
  const Rect room{0, 0, work.Width() - (frame.right - frame.left),
                  work.Height() - (frame.bottom - frame.top)};
  const Rect client = TextWindowClient(picture_.width, picture_.height, dpi_, room);
  const Rect at = PlaceTextWindow(selection, client.Width() + frame.right - frame.left,
                                  client.Height() + frame.bottom - frame.top, work);
  Create({kClass, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"),
          LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), HBRUSH(COLOR_BTNFACE + 1)},
         kExStyle, board_.texts_.caption, kStyle, at.left, at.top, at.Width(), at.Height(),
         nullptr);
  // From here on the scale is the one the window really got, which need not be that of the monitor
  // asked above.
  dpi_ = int(GetDpiForWindow(hwnd()));
  text_ = Control(L"EDIT", board_.texts_.reading,
                  WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                      ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN | ES_READONLY | WS_TABSTOP,
                  hwnd(), kText);
  copy_ = Control(L"BUTTON", board_.texts_.copy, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, hwnd(),
                  kCopy);
  close_ = Control(L"BUTTON", board_.texts_.close, BS_PUSHBUTTON | WS_TABSTOP, hwnd(), kClose);
  // The controls have the keys, and the message loop is no dialog's: Esc closes from each.
  for (HWND control : {text_, copy_, close_})
    if (control && !SetWindowSubclass(control, ControlProc, 1, 0))
      REPORT_FAILURE(L"SetWindowSubclass", GetLastError());
  clipboard_ = std::make_unique<platform::Win32Clipboard>(
      hwnd(), kClipboardTimer,
      [failed = board_.copyFailed_](platform::ClipboardContent) { failed(); });
  LayOut();
  ShowWindow(hwnd(), SW_SHOW);
  if (!SetForegroundWindow(hwnd())) REPORT_FAILURE(L"SetForegroundWindow", GetLastError());
  SetFocus(text_);
  // The callback holds the handle and not the object, because the reading may outlive the window;
  // posting to a destroyed window merely fails. Since the message is posted, ShowText runs from
  // the message loop, after the constructor has returned.
  HWND self = hwnd();
  reading_ = std::make_unique<BackgroundReading>(
      picture_, InHeap(TheEngineHeap(), MakeTesseractEngine),
      EnginesFor(std::thread::hardware_concurrency()),
      [self] { PostMessageW(self, kTextRead, 0, 0); });
}

// Hands the cancelled reading to the board, as destroying it here could hold up the user until its
// thread stops. The clipboard goes while the window it was given still exists, and the picture is
// freed now because this object stays in the board's list until a later Open.
void TextWindow::Close() {
  if (reading_) {
    reading_->Cancel();
    board_.Finishing(std::move(reading_));
  }
  clipboard_.reset();
  picture_ = Bitmap();
  font_.Reset();  // after the controls that use it, which go with the window
  Destroy();
}

// Places the controls and sets their font for the window's scale.
void TextWindow::LayOut() {
  RECT client;
  GetClientRect(hwnd(), &client);
  const TextWindowLayout l =
      LayOutTextWindow(client.right, client.bottom, picture_.width, picture_.height, dpi_);
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  // When the call fails the rest of the structure is still zero, so the font mapper picks a
  // default face. The negative height asks for a character height, without the internal leading.
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                  UINT(dpi_)))
    metrics.lfMessageFont.lfHeight = -Scaled(12, dpi_);
  win32::Font font(CreateFontIndirectW(&metrics.lfMessageFont));
  const std::pair<HWND, Rect> placed[] = {{text_, l.text}, {copy_, l.copy}, {close_, l.close}};
  for (const auto& [control, r] : placed) {
    if (!control) continue;
    if (!SetWindowPos(control, nullptr, r.left, r.top, r.Width(), r.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE))
      REPORT_FAILURE(L"SetWindowPos", GetLastError());
    SendMessageW(control, WM_SETFONT, WPARAM(font.Get()), TRUE);
  }
  font_ = std::move(font);  // the old font only now, when no control uses it any more
  // A new size or scale changes the picture's rectangle too, so the whole client area is painted
  // again.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TextWindow::Paint() {
  // Comes before the early return, since Windows keeps sending WM_PAINT until the invalid region
  // is validated.
  const win32::Paint paint(hwnd());
  if (picture_.Empty() || picture_.bitsPerPixel != 32) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  // The same calculation as in LayOut, so the picture always fits the controls placed there.
  const Rect r =
      LayOutTextWindow(client.right, client.bottom, picture_.width, picture_.height, dpi_)
          .picture;
  const BITMAPINFO info = win32::TopDown32(picture_.width, picture_.height);
  SetStretchBltMode(paint.dc(), HALFTONE);
  // Windows asks for the brush origin to be set after HALFTONE is chosen, or the brush may be
  // misaligned.
  SetBrushOrgEx(paint.dc(), 0, 0, nullptr);
  if (StretchDIBits(paint.dc(), r.left, r.top, r.Width(), r.Height(), 0, 0, picture_.width,
                    picture_.height, picture_.pixels.data(), &info, DIB_RGB_COLORS,
                    SRCCOPY) == 0)
    REPORT_FAILURE(L"StretchDIBits", GetLastError());
}

void TextWindow::ShowText() {
  if (!reading_) return;
  // No result and an empty text are treated alike: the box shows the notice, stays read-only, and
  // the copy button stays disabled. The text must be taken before the reading is moved away.
  const std::string text = reading_->Text().value_or(std::string());
  board_.Finishing(std::move(reading_));  // its thread is ending: the engines go with it
  const std::wstring shown = text.empty() ? board_.texts_.nothing : win32::WideFromUtf8(text);
  SetWindowTextW(text_, shown.c_str());
  SendMessageW(text_, EM_SETREADONLY, text.empty(), 0);
  EnableWindow(copy_, !text.empty());
  SendMessageW(text_, EM_SETSEL, 0, -1);
  // Only in the foreground, because SetFocus would otherwise activate this window over another one
  // of the program.
  if (GetForegroundWindow() == hwnd()) SetFocus(text_);
}

// What is selected, or everything when nothing is.
void TextWindow::Copy() {
  // While the button is disabled the box holds a notice, not a text that was read.
  if (!IsWindowEnabled(copy_)) return;
  const int length = GetWindowTextLengthW(text_);
  // One character more for the terminating null that GetWindowTextW writes, cut off again below.
  std::wstring all(size_t(length) + 1, L'\0');
  GetWindowTextW(text_, all.data(), length + 1);
  all.resize(size_t(length));
  DWORD from = 0, to = 0;
  SendMessageW(text_, EM_GETSEL, WPARAM(&from), LPARAM(&to));
  std::wstring chosen = all;
  // The end is exclusive: from 3 to 7 copies four characters. An empty selection leaves the whole
  // text chosen.
  if (to > from && to <= all.size()) chosen = all.substr(from, to - from);
  clipboard_->PutText(win32::Utf8FromWide(chosen));
}

LRESULT CALLBACK TextWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR) {
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    // Posted, so that the control is not destroyed while its own procedure is still running.
    PostMessageW(GetParent(hwnd), WM_CLOSE, 0, 0);
    return 0;
  }
  if (msg == WM_CHAR && wParam == 27) return 0;  // no beep for the Esc handled above
  // Ctrl+A selects everything, also where the system's edit box does not.
  if (msg == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
    HWND text = GetDlgItem(GetParent(hwnd), kText);
    SendMessageW(text, EM_SETSEL, 0, -1);
    SetFocus(text);
    return 0;
  }
  if (msg == WM_CHAR && wParam == 1) return 0;  // Ctrl+A's character
  // The subclass has to be removed before the control is gone; the message still goes on to the
  // default handling.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ControlProc, 1);
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT TextWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {Scaled(360, dpi_), Scaled(200, dpi_)};
      return 0;
    }
    case WM_DPICHANGED: {
      // Set before the window is resized, as the WM_SIZE that follows lays out with it. LayOut is
      // called again below because the font must change even when the size does not.
      dpi_ = HIWORD(wParam);
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kCopy) {
        Copy();
        SetFocus(text_);
      }
      if (LOWORD(wParam) == kClose || LOWORD(wParam) == IDCANCEL) Close();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) Close();
      return 0;
    case WM_ACTIVATE:
      // Handling the message skips the default, which would give the focus to the window itself,
      // so the text box gets the keys.
      if (LOWORD(wParam) != WA_INACTIVE && text_) SetFocus(text_);
      return 0;
    case WM_TIMER:
      if (wParam == kClipboardTimer && clipboard_) clipboard_->Retry();
      return 0;
    case kTextRead:
      ShowText();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
}

// Each Close may push a reading into finishing_, so the windows are closed while the members still
// exist.
TextWindows::~TextWindows() { CloseAll(); }

void TextWindows::Open(Bitmap picture, const Rect& selection) {
  // Objects of closed windows are freed here, outside their handlers.
  windows_.remove_if([](const std::unique_ptr<TextWindow>& w) { return !w->IsOpen(); });
  finishing_.erase(std::remove_if(finishing_.begin(), finishing_.end(),
                                  [](const std::unique_ptr<BackgroundReading>& r) {
                                    return r->Done();
                                  }),
                   finishing_.end());
  windows_.push_back(std::make_unique<TextWindow>(*this, std::move(picture), selection));
}

void TextWindows::CloseAll() {
  // Close leaves windows_ unchanged, so the loop's iterators stay valid.
  for (const std::unique_ptr<TextWindow>& w : windows_)
    if (w->IsOpen()) w->Close();
  finishing_.clear();  // waits for the threads: each stops at its next word
}

void TextWindows::Finishing(std::unique_ptr<BackgroundReading> reading) {
  finishing_.push_back(std::move(reading));
}

}  // namespace capzelt::ocr
