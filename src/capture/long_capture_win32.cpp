/*
 * Runs the on-screen side of a scrolling capture: it places a four-strip frame and a panel around
 * a rectangle, then handles messages and takes grabs in turn until something sets end_. PanelSize
 * has to come before Run, because it stores the dpi by which Run lays the panel out. Run points
 * capture_ at the caller's object for as long as it lasts, and the handlers treat a null capture_
 * as no capture running. Buttons and hot keys meet in Command, which for done and cancel just
 * records the ending; the loop sees it after the message. Each Grab asks the LongCapture what
 * changed and when to come back.
 */
#include "capture/long_capture_win32.h"

#include <commctrl.h>
#include <dwmapi.h>

#include "image/colours.h"
#include "platform/failure.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/gdi_win32.h"

namespace capzelt {

namespace {

constexpr int kEnterKey = 1, kEscKey = 2;  // the panel's hot-key ids
constexpr UINT kNoRepeat = 0x4000;         // MOD_NOREPEAT

// The panel's layout at 96 dpi: the picture so far, its size, the notice and the buttons.
constexpr int kClientWidth = 232, kClientHeight = 292;
constexpr Rect kPreview = {8, 8, 224, 208};
constexpr Rect kSizeLine = {8, 214, 224, 232};
constexpr Rect kNoticeLine = {8, 234, 224, 252};
// In the order of controls_[0] to [2]: auto-scroll, done, cancel. Each is 68 wide with 6 between,
// so the row spans 8 to 224 like the preview above it.
constexpr Rect kButtons[] = {{8, 258, 76, 284}, {82, 258, 150, 284}, {156, 258, 224, 284}};

// Scales the edges and not the widths, so rectangles that share an edge in the layout still share
// it after rounding.
Rect ScaledRect(const Rect& r, int dpi) {
  return {Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.right, dpi), Scaled(r.bottom, dpi)};
}

}  // namespace

// One side of the frame: a top-most strip that the pointer passes through and that never
// takes the activation.
class LongCaptureRoom::Strip : private win32::Window {
 public:
  // Made one pixel large and not yet visible; Show gives the strip its place.
  explicit Strip(HWND owner) {
    Create({L"CapzeltLongFrame", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))},
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, L"",
           WS_POPUP, 0, 0, 1, 1, owner);
  }
  void Show(const Rect& r) {
    // A failure is reported and not thrown: the capture can go on without one side of its frame.
    if (!SetWindowPos(hwnd(), HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(),
                      SWP_NOACTIVATE | SWP_SHOWWINDOW))
      REPORT_FAILURE(L"SetWindowPos", GetLastError());
  }
  void Hide() { ShowWindow(hwnd(), SW_HIDE); }

 private:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd(), &r);
        // The constant holds red in its high byte while a COLORREF holds red in the low one, so
        // the channels are taken apart and put together again; passed as it is, red and blue would
        // change places.
        const win32::Brush blue(CreateSolidBrush(
            RGB(kMarkColour >> 16, kMarkColour >> 8 & 0xFF, kMarkColour & 0xFF)));
        FillRect(HDC(wParam), &r, blue.Get());
        // Nonzero tells Windows that the background is done. The strip has no other drawing: its
        // colour is all painted here.
        return 1;
      }
      default:
        return Window::OnMessage(msg, wParam, lParam);
    }
  }
};

LongCaptureRoom::LongCaptureRoom(HWND owner, LongCaptureTexts texts)
    : owner_(owner), texts_(std::move(texts)) {}

// Defined here because the unique_ptrs in frame_ need the complete Strip, which the header only
// declares.
LongCaptureRoom::~LongCaptureRoom() = default;

// Works out the outer size from the client size. The caption and border styles must match those
// MakePanel creates the window with, or the controls would not fit the client area.
void LongCaptureRoom::PanelSize(int dpi, int& width, int& height, int& gap) {
  RECT r = {0, 0, Scaled(kClientWidth, dpi), Scaled(kClientHeight, dpi)};
  if (!AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, FALSE, WS_EX_TOOLWINDOW))
    REPORT_FAILURE(L"AdjustWindowRectEx", GetLastError());
  width = r.right - r.left, height = r.bottom - r.top;
  // Gives 4: the frame's 2 pixels and 2 more between frame and panel. It is not scaled, as the
  // frame's width is in physical pixels too.
  gap = kFrame + 2;
  dpi_ = dpi;
}

// Creates the window and its children when there is no window yet; the placing, the font and the
// reset of the texts are done for every run, since the dpi and the place may differ from the last
// one.
void LongCaptureRoom::MakePanel(const LongPlacement& placement, int dpi) {
  const Rect& p = placement.panel;
  if (!hwnd()) {
    Create({L"CapzeltLongPanel", nullptr, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),
            HBRUSH(COLOR_BTNFACE + 1)},
           WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, texts_.caption,
           WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, p.left, p.top, p.Width(), p.Height(), owner_);
    const wchar_t* labels[] = {texts_.autoScroll.c_str(), texts_.done.c_str(),
                               texts_.cancel.c_str()};
    // Index i gets the id kAuto + i, so this order has to match both the Control enum and
    // kButtons.
    for (int i = 0; i < 3; ++i) {
      controls_[i] = CreateWindowExW(0, L"BUTTON", labels[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                     0, 0, 1, 1, hwnd(), HMENU(INT_PTR(kAuto + i)), nullptr,
                                     nullptr);
      if (!controls_[i]) throw Failure(Failure::kWindowNotCreated);
      SetWindowSubclass(controls_[i], ButtonProc, 0, 0);
    }
    // The two text lines go on with the same numbering: index 3 is kSize and index 4 is kNotice.
    for (int i = 3; i < 5; ++i) {
      controls_[i] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                     1, 1, hwnd(), HMENU(INT_PTR(kAuto + i)), nullptr, nullptr);
      if (!controls_[i]) throw Failure(Failure::kWindowNotCreated);
    }
  }
  RECT client;
  GetClientRect(hwnd(), &client);
  // The negative height asks for the character height without the internal leading; a positive one
  // would mean the whole cell and give smaller text.
  win32::Font font(CreateFontW(-Scaled(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei UI"));
  // In the order of controls_: the three buttons, the size, the notice.
  const Rect places[] = {kButtons[0], kButtons[1], kButtons[2], kSizeLine, kNoticeLine};
  for (int i = 0; i < 5; ++i) {
    const Rect r = ScaledRect(places[i], dpi);
    MoveWindow(controls_[i], r.left, r.top, r.Width(), r.Height(), FALSE);
    SendMessageW(controls_[i], WM_SETFONT, WPARAM(font.Get()), FALSE);
  }
  // A control only borrows the font it is sent. The old font is therefore replaced after all five
  // have the new one, and font_ keeps that one alive while they use it.
  font_ = std::move(font);
  previewArea_ = ScaledRect(kPreview, dpi);
  SetWindowTextW(controls_[0], texts_.autoScroll.c_str());
  SetWindowTextW(controls_[4], L"");
  // What ShowState compares with has to agree with the texts just set, or it would take a text of
  // the last run for the current one. The empty size differs from any real size text, so the first
  // ShowState writes it.
  shownSize_.clear();
  shownNotice_ = LongCapture::Notice::None;
  shownAuto_ = false;
  if (!SetWindowPos(hwnd(), HWND_TOPMOST, p.left, p.top, p.Width(), p.Height(),
                    SWP_NOACTIVATE | SWP_SHOWWINDOW))
    REPORT_FAILURE(L"SetWindowPos", GetLastError());
}

// Shows the windows, runs its own message loop and returns how the capture ended. The capture must
// outlive the call; everything shown is hidden again on return.
LongCaptureWindow::End LongCaptureRoom::Run(LongCapture& capture, const LongPlacement& placement) {
  // What the user scrolls keeps the keyboard: the overlay has given it back already.
  beneath_ = GetForegroundWindow();
  // The first picture only once the overlay has left the screen.
  DwmFlush();
  // Set before a window is shown, because Command, Cancel and the handling of WM_ACTIVATE do
  // nothing while it is null.
  capture_ = &capture;
  // The last run's ending would otherwise stop the loop before its first turn.
  end_.reset();
  watched_ = placement.capture;
  // Declared before MakePanel so that a window that cannot be created also leaves nothing on
  // screen. The hot keys are declared later and so go first, before the panel is hidden.
  struct Closing {  // on every path, an error's too
    LongCaptureRoom& room;
    ~Closing() {
      for (auto& strip : room.frame_)
        if (strip) strip->Hide();
      if (room.hwnd()) ShowWindow(room.hwnd(), SW_HIDE);
      room.capture_ = nullptr;
      room.preview_ = Bitmap();
    }
  } closing{*this};
  MakePanel(placement, dpi_);
  const Rect& w = watched_;
  const int f = kFrame;
  // The top and bottom strips cover the corners, the side strips only the height between them. For
  // a rectangle {100, 100, 300, 200} the top is {98, 98, 302, 100} and the left {98, 100, 100,
  // 200}: nothing lies over the pixels that are grabbed.
  const Rect sides[] = {{w.left - f, w.top - f, w.right + f, w.top},
                        {w.left - f, w.bottom, w.right + f, w.bottom + f},
                        {w.left - f, w.top, w.left, w.bottom},
                        {w.right, w.top, w.right + f, w.bottom}};
  for (int i = 0; i < 4; ++i) {
    if (!frame_[i]) frame_[i] = std::make_unique<Strip>(owner_);
    frame_[i]->Show(sides[i]);
  }
  // Refused (another program holds the key): the buttons still work, and nobody is told.
  const win32::HotKeyRegistration enter(hwnd(), kEnterKey, kNoRepeat, VK_RETURN);
  // Both registrations need the panel's window, hence after MakePanel, and last until Run returns.
  const win32::HotKeyRegistration esc(hwnd(), kEscKey, kNoRepeat, VK_ESCAPE);
  DwmFlush();  // the frame and the panel are outside the rectangle; shown before the first grab

  // The first grab is due at once.
  nextGrab_ = GetTickCount64();
  MSG msg;
  while (!end_) {
    // The queue is emptied before each grab, so that a click or Esc gets through even when grabs
    // are due back to back. An ending stops it between two messages.
    while (!end_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {  // the program ends: leave the quit to the main loop
        // PeekMessageW has already removed the quit, so it is posted again with its exit code;
        // otherwise the main loop would not learn of it.
        PostQuitMessage(int(msg.wParam));
        end_ = End::Cancelled;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The panel may have been destroyed while a message was handled. Then end_ is still empty and
    // the run counts as cancelled.
    if (end_ || !hwnd()) break;
    const ULONGLONG now = GetTickCount64();
    if (now >= nextGrab_) {
      Grab();
      continue;
    }
    // Here now is below nextGrab_, so the unsigned difference cannot wrap: at 1000 with a grab due
    // at 1040 it sleeps 40 ms at most. MWMO_INPUTAVAILABLE also wakes it for input that was seen
    // but left in the queue.
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(nextGrab_ - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
  // Done while the panel still shows: hiding a foreground window would leave the choice of the
  // next one to Windows.
  if (GetForegroundWindow() == hwnd()) GiveBackForeground();
  return end_.value_or(End::Cancelled);
}

// One round: lets the capture look at the screen, then brings the panel up to date. The next time
// is counted from before the look, so the work is part of the interval: with a reply of 40 ms and
// 15 ms of work, about 25 ms are left to wait.
void LongCaptureRoom::Grab() {
  const ULONGLONG now = GetTickCount64();
  const LongCapture::Reply reply = capture_->Watch(int64_t(now));
  nextGrab_ = now + ULONGLONG(reply.nextGrab);
  if (reply.notch) Notch();
  if (reply.pictureChanged) {
    preview_ = ScaledToFit(capture_->Picture(), previewArea_.Width(), previewArea_.Height());
    const RECT r = win32::ToRECT(previewArea_);
    // No erasing first: Paint fills the whole preview area itself, and erasing would flicker.
    InvalidateRect(hwnd(), &r, FALSE);
  }
  ShowState();
  // Painted now: while the content moves, grabs follow each other with no idle moment for it.
  if (reply.pictureChanged) UpdateWindow(hwnd());
}

// One notch down, posted to the window under the rectangle's centre; the pointer stays where
// the user has it.
void LongCaptureRoom::Notch() {
  const POINT centre = {(watched_.left + watched_.right) / 2, (watched_.top + watched_.bottom) / 2};
  const HWND target = WindowFromPoint(centre);
  // No window at that point: this notch is dropped.
  if (!target) return;
  // The wheel's turn is in the high word, negative for down; the low word 0 says that no key or
  // button is held. The position is in screen coordinates, and its 16-bit halves keep the sign for
  // monitors left of or above the primary one.
  if (!PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)),
                    MAKELPARAM(centre.x, centre.y)))
    REPORT_FAILURE(L"PostMessageW", GetLastError());
}

// Shared by the buttons and the hot keys. A click is posted, so it may arrive when the run is
// over; the null test drops it.
void LongCaptureRoom::Command(int id) {
  if (!capture_) return;
  switch (id) {
    case kAuto:
      // A toggle. Where the capture agrees to start, the first notch goes out at once and not only
      // after the next grab.
      if (capture_->AutoScrolling())
        capture_->StopAutoScroll();
      else if (capture_->StartAutoScroll(int64_t(GetTickCount64())))
        Notch();
      // Makes a grab due now, in place of waiting out the interval set before the click.
      nextGrab_ = GetTickCount64();
      ShowState();
      break;
    case kDone:
      end_ = End::Done;
      break;
    case kCancel:
      end_ = End::Cancelled;
      break;
  }
}

// Runs after every grab, so it sets a text only when it differs from the one shown; setting it
// each time would repaint the control for nothing.
void LongCaptureRoom::ShowState() {
  const std::wstring size =
      std::to_wstring(capture_->Width()) + L" \u00D7 " + std::to_wstring(capture_->Height());
  if (size != shownSize_) SetWindowTextW(controls_[3], (shownSize_ = size).c_str());
  if (capture_->notice() != shownNotice_) {
    shownNotice_ = capture_->notice();
    // Any notice other than these two, None included, clears the line.
    SetWindowTextW(controls_[4], shownNotice_ == LongCapture::Notice::TooFast ? texts_.tooFast.c_str()
                                 : shownNotice_ == LongCapture::Notice::Full  ? texts_.full.c_str()
                                                                             : L"");
  }
  if (capture_->AutoScrolling() != shownAuto_) {
    shownAuto_ = capture_->AutoScrolling();
    SetWindowTextW(controls_[0], (shownAuto_ ? texts_.stopScroll : texts_.autoScroll).c_str());
  }
}

void LongCaptureRoom::Paint() {
  const win32::Paint paint(hwnd());
  const RECT area = win32::ToRECT(previewArea_);
  FillRect(paint.dc(), &area, GetSysColorBrush(COLOR_APPWORKSPACE));
  // Before the first picture only the backdrop shows.
  if (preview_.Empty()) return;
  const BITMAPINFO info = win32::TopDown32(preview_.width, preview_.height);
  // Centred in the area: a preview 100 wide in an area of 216 starts 58 pixels from its left edge.
  const int x = previewArea_.left + (previewArea_.Width() - preview_.width) / 2;
  const int y = previewArea_.top + (previewArea_.Height() - preview_.height) / 2;
  if (!SetDIBitsToDevice(paint.dc(), x, y, DWORD(preview_.width), DWORD(preview_.height), 0, 0, 0,
                         UINT(preview_.height), preview_.pixels.data(), &info, DIB_RGB_COLORS))
    REPORT_FAILED_CALL(L"SetDIBitsToDevice");
}

// The window noted when Run began may have closed since, so its handle is checked before use.
void LongCaptureRoom::GiveBackForeground() {
  if (beneath_ && beneath_ != hwnd() && IsWindow(beneath_) && !SetForegroundWindow(beneath_))
    REPORT_FAILED_CALL(L"SetForegroundWindow");
}

LRESULT LongCaptureRoom::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // ButtonProc posts its clicks in this form, as an ordinary button would send them.
      if (HIWORD(wParam) == BN_CLICKED) Command(LOWORD(wParam));
      return 0;
    case WM_HOTKEY:
      if (wParam == kEnterKey) Command(kDone);
      if (wParam == kEscKey) Command(kCancel);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST: {
      // The caption does not drag the panel: moved over the rectangle, it would be captured.
      const LRESULT hit = Window::OnMessage(msg, wParam, lParam);
      return hit == HTCAPTION ? HTCLIENT : hit;
    }
    case WM_ACTIVATE:
      // Where the system activates the panel anyway (Wine does on a click), the keyboard goes
      // straight back to the window beneath.
      if (LOWORD(wParam) != WA_INACTIVE && capture_) GiveBackForeground();
      return 0;
    // The rectangle and the frame belong to the old screen layout, so the run ends.
    case WM_DISPLAYCHANGE:
      Cancel();
      return 0;
    // Not passed on, because the default handling would destroy the panel; the loop ends by end_
    // instead.
    case WM_CLOSE:  // a polite close: the program's own end follows
      Cancel();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return Window::OnMessage(msg, wParam, lParam);
  }
}

// A button that is pressed and released as usual but never takes the focus (which would
// activate the panel and take the keyboard from the window beneath).
LRESULT CALLBACK LongCaptureRoom::ButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR) {
  // The halves are read as signed: with the mouse captured the pointer can be left of or above the
  // button, and -3 arrives as 0xFFFD, which unsigned would be 65533.
  auto inside = [&] {
    RECT r;
    GetClientRect(button, &r);
    const POINT p = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    return PtInRect(&r, p) != FALSE;
  };
  switch (msg) {
    // Not passed on, since the button's own handling would take the focus. The second press of a
    // double click counts as a press too, so that quick clicks are not lost.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With the capture, the release arrives here even when the pointer has left the button.
      SetCapture(button);
      SendMessageW(button, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      // The pressed look follows the pointer out of the button and back, showing whether a release
      // would count.
      if (GetCapture() == button) SendMessageW(button, BM_SETSTATE, inside(), 0);
      return 0;
    case WM_LBUTTONUP:
      // No press began here, or its capture was lost since: not a click.
      if (GetCapture() != button) return 0;
      {
        const bool clicked = inside();
        ReleaseCapture();
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
        // Posted and not sent, so the command runs from the message loop after this procedure has
        // returned.
        if (clicked)
          PostMessageW(GetParent(button), WM_COMMAND,
                       MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), LPARAM(button));
      }
      return 0;
    // Reached after a normal release and also when another window takes the mouse; in that case
    // the press ends without a click.
    case WM_CAPTURECHANGED:
      SendMessageW(button, BM_SETSTATE, FALSE, 0);
      break;
    // A subclass procedure has to be removed before its window is gone.
    case WM_NCDESTROY:
      RemoveWindowSubclass(button, ButtonProc, 0);
      break;
  }
  return DefSubclassProc(button, msg, wParam, lParam);
}

}  // namespace capzelt
