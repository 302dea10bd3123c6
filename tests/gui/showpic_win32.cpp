// showpic: a helper program for the GUI tests.
//
// Default mode: a borderless, topmost popup over the whole primary screen that paints a known
// picture. The colour of the screen pixel (x, y) is
//     red   = x mod 256
//     green = y mod 256
//     blue  = (x / 8 + y / 4) mod 256          (integer division)
// so a shifted, flipped or channel-swapped copy is easy to tell from the original, and the
// gradients are smooth enough for a lossy encoder. tests/gui/harness.py computes the same
// function.
//
// Other modes:
//   --window X Y W H    a normal window with caption and frame whose outer rectangle is
//                       (X, Y, W, H); its client area shows the same picture, in screen
//                       coordinates.
//   --hold-printscreen  registers PrintScreen (no modifiers) as a hot key and keeps running;
//                       exit code 2 when the registration fails. With --with-alt it holds
//                       Alt+PrintScreen as well.
//   --find-atoms        looks for the program's global atoms; prints each name found and
//                       exits with the number found (0: none).
//   --try-hotkey MODS VK
//                       tries to register the hot key (MOD_* flags, virtual-key code; decimal
//                       or 0x hex) and gives it back at once; exit 0 and "free" when it was
//                       free, 1 and "held ERROR" (GetLastError) when the registration failed,
//                       3 and "free unregister-failed ERROR" when it could not be given back.
//   --wait-idle NAME MS waits until every running process whose executable is NAME waits for
//                       input (WaitForInputIdle); exit 0 idle, 1 timed out ("timeout") or the
//                       wait failed ("failed ERROR"), 2 no such process or one still starting
//                       ("starting").
//   --dump-window CAPTION
//                       prints the class and text of the top-level window with that caption
//                       and of each of its child windows, one per line, in UTF-8; exit 1 when
//                       no such window exists.
//   --inspect CAPTION   like --dump-window, with more state, tab-separated: kind, class,
//                       control id, visible, focus, value, "L T R B" (screen rectangle), text.
//                       focus: 1 for the focus window of the window's thread (a child) or for
//                       the foreground window (the top-level window). value: the selected index
//                       of a combo box, the HKM_GETHOTKEY value of a hot-key box (decimal), the
//                       read-only flag of an edit box, the BM_GETCHECK state of a check box, 1
//                       for a topmost top-level window, else 0. The texts are the windows' own
//                       answers to WM_GETTEXT. Exit 1 and "none" when no such window exists.
//   --count-windows CLASS
//                       prints caption and "L T R B" of every visible top-level window of that
//                       class, one per line; the exit code is their number.
//   --key-access KEY read|all
//                       sets the access list of HKEY_CURRENT_USER\KEY to "everyone may read"
//                       (so that writes to it are refused) or "everyone may do anything";
//                       exit 0 done, 1 failed.
//   --post CLASS MSG WPARAM LPARAM
//                       posts the message to the first top-level window of that class (numbers
//                       decimal or 0x hex), or with CLASS/CHILD to that window's first child of
//                       class CHILD; exit 0 posted, 1 no such window, 2 posting failed.
//   --end-session NAME WPARAM LPARAM
//                       ends the session for the processes whose executable is NAME as Windows
//                       does: sends WM_QUERYENDSESSION (0, LPARAM) to every top-level window
//                       of theirs, then WM_ENDSESSION (WPARAM, LPARAM) to every one of them.
//                       Prints "windows N" and "agreed N" (the windows that answered the query
//                       TRUE); exit 0 when every window agreed, 1 when one refused or did not
//                       answer, 2 when no such process has a window.
//   --move CLASS X Y W H
//                       moves and sizes the first top-level window of that class with
//                       SetWindowPos, as another program may; exit 0 done, 1 no such window,
//                       2 refused.
//   --read-clipboard FILE
//                       prints "sequence N" (GetClipboardSequenceNumber), "formats F1 F2 ..."
//                       and, when there is Unicode text, "text T"; writes a CF_DIB there as a
//                       BMP file to FILE. Exit 1 when the clipboard cannot be opened.
//   --put-text TEXT     puts TEXT on the clipboard as Unicode text.
//   --hold-clipboard MS opens the clipboard and keeps it open for MS milliseconds, or with
//                       --until FILE until 200 ms after FILE exists, if that comes first.
//   --frame-bounds CAPTION
//                       prints "window L T R B" (GetWindowRect) and "frame HRESULT L T R B"
//                       (DwmGetWindowAttribute DWMWA_EXTENDED_FRAME_BOUNDS) of the top-level
//                       window with that caption; exit 1 when no such window exists.
//   --hold-mutex NAME   creates the named mutex (as a running Capzelt holds its own) and keeps
//                       it until ended; --ready FILE is written once it is held.
//   --cursor-image FILE writes the standard arrow pointer (LoadCursor IDC_ARROW, at its own
//                       size W x H) drawn by DrawIconEx over black and, below it, over white to
//                       FILE as a 32-bit top-down BMP of W x 2H; prints "hotspot X Y".
//   --monitors          prints "L T R B" of every display monitor as the system has it now,
//                       one per line; the exit code is their number.
//   --held-keys         prints the virtual-key code (decimal) of every modifier key, left and
//                       right apart, that the system's key state (GetAsyncKeyState) holds down
//                       now, one per line; the exit code is their number.
//   --z-order CLASSES MS
//                       for MS milliseconds, appends to --log FILE a line "T CLASS CLASS ..."
//                       whenever the order of the visible top-level windows of the classes
//                       CLASSES (comma-separated) changes: T milliseconds since the start,
//                       then their classes, topmost first. --ready FILE once it watches.
// Options:
//   --maximized         with --window: the window is shown maximised.
//   --menu              with --window: the window has a menu bar.
//   --more-windows N    with the picture modes: N further small windows with caption and frame
//                       (160 x 120, in rows of ten from the top left, titled "TITLE 1" to
//                       "TITLE N"), shown without activation beneath the picture's window.
//   --document SEED HEIGHT
//                       with --window: the client area shows a document of text-like lines
//                       (tests/fakes/text_document.h, from SEED, HEIGHT rows, as wide as the
//                       client area) that the wheel scrolls by 60 rows a notch (posted
//                       WM_MOUSEWHEEL too) and the Down key by 20; "document" N in the log
//                       after each scroll, N the first row shown.
//   --header N, --footer N
//                       with --document: N rows at the top (bottom) of the client area that
//                       stay put, a band of their own colour with a line of text.
//   --caret             with --document: a caret (2 x 16, black) that blinks every 530 ms at
//                       the client area's (width / 2, header + 100).
//   --expected FILE     with --document: written at the start, a 32-bit BMP of the document as
//                       one tall screen would show it: the header, every row once, the footer.
//   --title TEXT        window title (default "showpic")
//   --ready FILE        written once the picture has been painted (or the hot key taken):
//                       lines "window L T R B", "client L T R B" (screen coordinates,
//                       right/bottom exclusive), "screen W H" and "workarea L T R B".
//   --log FILE          --hold-printscreen appends "hotkey <lParam in hex>" for every press;
//                       --window appends a line per key message ("keydown", "keyup",
//                       "syskeydown", "syskeyup", "char" with the code in hex) and "menuloop"
//                       when the window enters menu mode.
#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <sddl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fakes/text_document.h"
#include "platform/win32/gdi_win32.h"

namespace {

constexpr UINT kWriteReady = WM_APP + 1;

struct Options {
  enum class Mode {
    FullScreen,
    Window,
    HoldPrintScreen,
    FindAtoms,
    WaitIdle,
    DumpWindow,
    TryHotKey,
    Inspect,
    CountWindows,
    Post,
    Move,
    ReadClipboard,
    PutText,
    HoldClipboard,
    FrameBounds,
    KeyAccess,
    CursorImage,
    HoldMutex,
    EndSession,
    ZOrder,
    Monitors,
    HeldKeys
  } mode = Mode::FullScreen;
  int x = 0, y = 0, w = 0, h = 0;
  std::wstring target;  // process name of --wait-idle, caption of --dump-window, a class, a key
  std::wstring access;  // of --key-access
  int waitMs = 0;
  int hotKeyMods = 0, hotKeyVk = 0;
  int postMsg = 0;
  int moreWindows = 0;
  long long postWParam = 0, postLParam = 0;
  bool maximized = false;
  bool menu = false;
  bool withAlt = false;
  std::wstring title = L"showpic";
  std::wstring ready;
  std::wstring log;
  std::wstring until;
  struct Document {
    bool on = false;
    uint32_t seed = 0;
    int height = 0, header = 0, footer = 0;
    bool caret = false;
    std::wstring expected;
  } document;
};

Options g_options;
bool g_readyWritten = false;

uint32_t PatternPixel(int x, int y) {  // 0x00RRGGBB
  const uint32_t r = static_cast<uint32_t>(x) & 0xFF;
  const uint32_t g = static_cast<uint32_t>(y) & 0xFF;
  const uint32_t b = static_cast<uint32_t>((x >> 3) + (y >> 2)) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

void AppendLine(const std::wstring& path, const std::string& line) {
  if (path.empty()) return;
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
}

// Written to a temporary name and renamed, so a reader never sees half a file.
void WriteReadyFile(const std::string& text) {
  if (g_options.ready.empty()) return;
  const std::wstring tmp = g_options.ready + L".tmp";
  HANDLE f = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  MoveFileExW(tmp.c_str(), g_options.ready.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string RectLine(const char* name, const RECT& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right,
                r.bottom);
  return buf;
}

// The picture for a client area whose top-left pixel is at screen position (ox, oy).
class PatternSurface {
 public:
  ~PatternSurface() { Reset(); }

  void Paint(HDC dc, int ox, int oy, int w, int h) {
    if (!bitmap_ || ox != ox_ || oy != oy_ || w != w_ || h != h_) Build(dc, ox, oy, w, h);
    if (!bitmap_) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap_);
    BitBlt(dc, 0, 0, w_, h_, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }

 private:
  void Reset() {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }

  void Build(HDC dc, int ox, int oy, int w, int h) {
    Reset();
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return;
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = PatternPixel(ox + x, oy + y);
    ox_ = ox;
    oy_ = oy;
    w_ = w;
    h_ = h;
  }

  HBITMAP bitmap_ = nullptr;
  int ox_ = 0, oy_ = 0, w_ = 0, h_ = 0;
};

PatternSurface g_surface;

// --document: the part shown and the caret's state.
int g_documentTop = 0;
bool g_caretOn = false;
constexpr UINT_PTR kCaretTimer = 7;
constexpr int kNotchRows = 60, kKeyRows = 20;

// The bands and the document's rows from `top` in a picture `width` x `height`.
capzelt::Bitmap DocumentView(int width, int height, int top, bool caret) {
  const Options::Document& d = g_options.document;
  capzelt::Bitmap view(width, height, 32);
  capzelt::Fill(view, {0, 0, width, d.header}, 0x3050A0);
  if (d.header) capzelt::test::DrawTextLine(view, 2, 4242, 40, std::min(200, width - 4));
  capzelt::Fill(view, {0, height - d.footer, width, height}, 0xE0E0D0);
  if (d.footer) capzelt::test::DrawTextLine(view, height - d.footer + 2, 99, 10, 120);
  const int rows = height - d.header - d.footer;
  if (rows > 0) {
    // Drawn apart, so that a line cut at the top does not reach into the header.
    capzelt::Bitmap part(width, rows, 32);
    capzelt::test::DrawTextRows(part, 0, top, rows, d.seed);
    for (int y = 0; y < rows; ++y)
      std::memcpy(view.Row(d.header + y), part.Row(y), view.Stride());
  }
  if (caret) capzelt::Fill(view, {width / 2, d.header + 100, width / 2 + 2, d.header + 116}, 0);
  return view;
}

bool WriteBmp(const std::wstring& path, const capzelt::Bitmap& b) {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = b.width;
  info.biHeight = -b.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = DWORD(file.bfOffBits + b.pixels.size());
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(f, &file, sizeof file, &written, nullptr) &&
            WriteFile(f, &info, sizeof info, &written, nullptr) &&
            WriteFile(f, b.pixels.data(), DWORD(b.pixels.size()), &written, nullptr);
  CloseHandle(f);
  return ok;
}

void WriteExpectedDocument(int width) {
  const Options::Document& d = g_options.document;
  const int height = d.header + d.height + d.footer;
  capzelt::Bitmap whole = DocumentView(width, height, 0, false);
  WriteBmp(d.expected, whole);
}

void ScrollDocument(HWND wnd, int rows) {
  RECT client;
  GetClientRect(wnd, &client);
  const Options::Document& d = g_options.document;
  const int last = std::max(0, d.height - (int(client.bottom) - d.header - d.footer));
  const int top = std::max(0, std::min(last, g_documentTop + rows));
  if (top == g_documentTop) return;
  g_documentTop = top;
  InvalidateRect(wnd, nullptr, FALSE);
  AppendLine(g_options.log, "document " + std::to_string(top) + "\n");
}

void PaintDocument(HDC dc, int width, int height) {
  const capzelt::Bitmap view = DocumentView(width, height, g_documentTop, g_caretOn);
  const BITMAPINFO bi = capzelt::win32::TopDown32(width, height);
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, view.pixels.data(), &bi,
                    DIB_RGB_COLORS);
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT client;
      GetClientRect(wnd, &client);
      POINT origin = {0, 0};
      ClientToScreen(wnd, &origin);
      if (g_options.document.on)
        PaintDocument(dc, client.right, client.bottom);
      else
        g_surface.Paint(dc, origin.x, origin.y, client.right, client.bottom);
      EndPaint(wnd, &ps);
      GdiFlush();
      if (!g_readyWritten) PostMessageW(wnd, kWriteReady, 0, 0);
      return 0;
    }
    case WM_MOVE:
    case WM_SIZE:
      InvalidateRect(wnd, nullptr, FALSE);
      break;
    case kWriteReady: {
      if (g_readyWritten) return 0;
      g_readyWritten = true;
      RECT win, client;
      GetWindowRect(wnd, &win);
      GetClientRect(wnd, &client);
      POINT tl = {0, 0};
      ClientToScreen(wnd, &tl);
      OffsetRect(&client, tl.x, tl.y);
      char screen[64];
      std::snprintf(screen, sizeof screen, "screen %d %d\n", GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN));
      RECT work = {};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      WriteReadyFile(RectLine("window", win) + RectLine("client", client) + screen +
                     RectLine("workarea", work));
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR: {
      const char* name = msg == WM_KEYDOWN      ? "keydown"
                         : msg == WM_KEYUP      ? "keyup"
                         : msg == WM_SYSKEYDOWN ? "syskeydown"
                         : msg == WM_SYSKEYUP   ? "syskeyup"
                                                : "char";
      char line[64];
      std::snprintf(line, sizeof line, "%s %x\n", name, static_cast<unsigned>(wp));
      AppendLine(g_options.log, line);
      if (msg == WM_KEYDOWN && wp == VK_DOWN && g_options.document.on) ScrollDocument(wnd, kKeyRows);
      break;  // on to DefWindowProc: a lone Alt still opens the menu
    }
    case WM_MOUSEWHEEL:
      if (g_options.document.on) {
        ScrollDocument(wnd, -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * kNotchRows);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wp == kCaretTimer) {
        g_caretOn = !g_caretOn;
        RECT r;
        GetClientRect(wnd, &r);
        const RECT caret = {r.right / 2, g_options.document.header + 100, r.right / 2 + 2,
                            g_options.document.header + 116};
        InvalidateRect(wnd, &caret, FALSE);
        return 0;
      }
      break;
    case WM_ENTERMENULOOP:
      AppendLine(g_options.log, "menuloop\n");
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

int ShowPicture(HINSTANCE inst) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = L"ShowPicWindow";
  if (!RegisterClassW(&wc)) return 1;

  for (int i = 0; i < g_options.moreWindows; ++i) {
    const std::wstring title = g_options.title + L" " + std::to_wstring(i + 1);
    HWND more = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_CAPTION | WS_THICKFRAME,
                                20 + i % 10 * 120, 20 + i / 10 * 100, 160, 120, nullptr, nullptr,
                                inst, nullptr);
    if (!more) return 1;
    ShowWindow(more, SW_SHOWNOACTIVATE);
  }
  HWND wnd;
  if (g_options.mode == Options::Mode::FullScreen) {
    wnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName,
                          g_options.title.c_str(), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, inst, nullptr);
  } else {
    // Caption and frame, but no system menu: its icon is drawn blended over the caption and
    // redrawn a little differently after an Alt key press, which would make the frame's
    // pixels depend on timing.
    HMENU bar = nullptr;
    if (g_options.menu) {
      bar = CreateMenu();
      HMENU file = CreatePopupMenu();
      AppendMenuW(file, MF_STRING, 1, L"&Close");
      AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    }
    wnd = CreateWindowExW(0, wc.lpszClassName, g_options.title.c_str(),
                          WS_CAPTION | WS_THICKFRAME, g_options.x, g_options.y, g_options.w,
                          g_options.h, nullptr, bar, inst, nullptr);
  }
  if (!wnd) return 1;
  if (g_options.document.on) {
    RECT client;
    GetClientRect(wnd, &client);
    if (!g_options.document.expected.empty()) WriteExpectedDocument(client.right);
    if (g_options.document.caret) SetTimer(wnd, kCaretTimer, 530, nullptr);
  }
  ShowWindow(wnd, g_options.maximized ? SW_MAXIMIZE : SW_SHOW);
  SetForegroundWindow(wnd);
  UpdateWindow(wnd);
  return RunMessageLoop();
}

int HoldPrintScreen() {
  if (!RegisterHotKey(nullptr, 1, 0, VK_SNAPSHOT)) return 2;
  if (g_options.withAlt && !RegisterHotKey(nullptr, 2, MOD_ALT, VK_SNAPSHOT)) return 2;
  WriteReadyFile(g_options.withAlt ? "hotkey PrintScreen Alt+PrintScreen\n"
                                   : "hotkey PrintScreen\n");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_HOTKEY) {
      char line[64];
      std::snprintf(line, sizeof line, "hotkey %08lx\n", static_cast<unsigned long>(msg.lParam));
      AppendLine(g_options.log, line);
    }
    DispatchMessageW(&msg);
  }
  UnregisterHotKey(nullptr, 1);
  UnregisterHotKey(nullptr, 2);
  return 0;
}

std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

// Standard output as raw bytes (no text-mode translation).
void PrintBytes(const std::string& bytes) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& text) { PrintBytes(Utf8(text)); }

int FindAtoms() {
  static const char* const kNames[] = {"KRVN_Capzelt_FULL", "KRVN_Capzelt_RECT",
                                       "KRVN_Capzelt_Active"};
  int found = 0;
  for (const char* name : kNames) {
    if (GlobalFindAtomA(name) != 0) {
      Print(std::wstring(name, name + std::strlen(name)) + L"\n");
      ++found;
    }
  }
  return found;
}

int WaitIdle() {
  std::vector<HANDLE> processes;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 2;
  PROCESSENTRY32W pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe)) {
    if (lstrcmpiW(pe.szExeFile, g_options.target.c_str()) != 0) continue;
    if (pe.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pe.th32ProcessID);
    if (h) processes.push_back(h);
  }
  CloseHandle(snap);
  if (processes.empty()) return 2;
  const DWORD start = GetTickCount();
  int result = 0;
  for (HANDLE h : processes) {
    const DWORD spent = GetTickCount() - start;
    const DWORD left = spent < static_cast<DWORD>(g_options.waitMs) ? g_options.waitMs - spent : 0;
    SetLastError(0);
    const DWORD waited = WaitForInputIdle(h, left);
    if (waited == WAIT_FAILED && GetLastError() == 0 && result != 1) {
      // Wine fails the wait without an error of its own while the process, listed already, is
      // not far enough in its start to have the event that marks it idle.
      result = 2;
      Print(L"starting\n");
    } else if (waited != 0) {
      result = 1;
      wchar_t line[64];
      if (waited == WAIT_TIMEOUT)
        std::swprintf(line, 64, L"timeout\n");
      else
        std::swprintf(line, 64, L"failed %lu\n", static_cast<unsigned long>(GetLastError()));
      Print(line);
    }
    CloseHandle(h);
  }
  return result;
}

std::wstring WindowLine(const wchar_t* kind, HWND wnd) {
  wchar_t cls[256] = L"";
  GetClassNameW(wnd, cls, 256);
  const int len = GetWindowTextLengthW(wnd);
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), len + 1)));
  wchar_t head[320];
  std::swprintf(head, 320, L"%ls\t%ls\t%d\t%d\t", kind, cls, GetDlgCtrlID(wnd),
                IsWindowVisible(wnd) ? 1 : 0);
  return head + text + L"\n";
}

BOOL CALLBACK DumpChild(HWND wnd, LPARAM) {
  Print(WindowLine(L"child", wnd));
  return TRUE;
}

int DumpWindow() {
  HWND wnd = FindWindowW(nullptr, g_options.target.c_str());
  if (!wnd) return 1;
  Print(WindowLine(L"window", wnd));
  EnumChildWindows(wnd, DumpChild, 0);
  return 0;
}

// The text a window gives for WM_GETTEXT (GetWindowText does not ask another process's
// controls, so an edit box would show the text it was created with).
std::wstring AskText(HWND wnd) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len))
    return L"";
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, 5000, &got))
    return L"";
  text.resize(static_cast<size_t>(got));
  return text;
}

std::wstring InspectLine(const wchar_t* kind, HWND wnd, bool focus, long long value) {
  wchar_t cls[256] = L"";
  GetClassNameW(wnd, cls, 256);
  const std::wstring text = AskText(wnd);
  RECT r = {};
  GetWindowRect(wnd, &r);
  wchar_t head[512];
  std::swprintf(head, 512, L"%ls\t%ls\t%d\t%d\t%d\t%lld\t%ld %ld %ld %ld\t", kind, cls,
                GetDlgCtrlID(wnd), IsWindowVisible(wnd) ? 1 : 0, focus ? 1 : 0, value, r.left,
                r.top, r.right, r.bottom);
  return head + text + L"\n";
}

HWND g_inspectFocus = nullptr;

BOOL CALLBACK InspectChild(HWND wnd, LPARAM) {
  wchar_t cls[256] = L"";
  GetClassNameW(wnd, cls, 256);
  long long value = 0;
  DWORD_PTR result = 0;
  auto ask = [&](UINT msg) {
    if (SendMessageTimeoutW(wnd, msg, 0, 0, SMTO_ABORTIFHUNG, 5000, &result))
      value = static_cast<long long>(static_cast<LONG_PTR>(result));
    else
      value = -2;  // no answer
  };
  if (lstrcmpiW(cls, L"ComboBox") == 0)
    ask(CB_GETCURSEL);
  else if (lstrcmpiW(cls, HOTKEY_CLASSW) == 0)
    ask(HKM_GETHOTKEY);
  else if (lstrcmpiW(cls, L"Edit") == 0)
    value = (GetWindowLongW(wnd, GWL_STYLE) & ES_READONLY) ? 1 : 0;
  else if (lstrcmpiW(cls, L"Button") == 0) {
    const LONG type = GetWindowLongW(wnd, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) ask(BM_GETCHECK);
  }
  Print(InspectLine(L"child", wnd, wnd == g_inspectFocus, value));
  return TRUE;
}

int Inspect() {
  HWND wnd = FindWindowW(nullptr, g_options.target.c_str());
  if (!wnd) {
    Print(L"none\n");
    return 1;
  }
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &gui)) g_inspectFocus = gui.hwndFocus;
  const bool topmost = (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  Print(InspectLine(L"window", wnd, GetForegroundWindow() == wnd, topmost ? 1 : 0));
  EnumChildWindows(wnd, InspectChild, 0);
  return 0;
}

int g_counted = 0;

BOOL CALLBACK CountWindow(HWND wnd, LPARAM) {
  wchar_t cls[256] = L"";
  GetClassNameW(wnd, cls, 256);
  if (IsWindowVisible(wnd) && lstrcmpiW(cls, g_options.target.c_str()) == 0) {
    ++g_counted;
    const int len = GetWindowTextLengthW(wnd);
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), len + 1)));
    RECT r = {};
    GetWindowRect(wnd, &r);
    wchar_t rect[128];
    std::swprintf(rect, 128, L"\t%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    Print(text + rect);
  }
  return TRUE;
}

int CountWindows() {
  EnumWindows(CountWindow, 0);
  return g_counted;
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, RECT*, LPARAM count) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  wchar_t line[96];
  std::swprintf(line, 96, L"%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
  Print(line);
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int PrintMonitors() {
  int count = 0;
  EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, reinterpret_cast<LPARAM>(&count));
  return count;
}

int PrintHeldKeys() {
  static const int kModifiers[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                                   VK_LMENU,  VK_RMENU,  VK_LWIN,     VK_RWIN};
  int held = 0;
  for (int vk : kModifiers) {
    if (!(GetAsyncKeyState(vk) & 0x8000)) continue;
    Print(std::to_wstring(vk) + L"\n");
    ++held;
  }
  return held;
}

// The visible top-level windows of the watched classes, topmost first.
std::string ZOrderLine() {
  const std::wstring classes = L"," + g_options.target + L",";
  std::string line;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t cls[256] = L"";
    if (!IsWindowVisible(w) || !GetClassNameW(w, cls, 256)) continue;
    if (classes.find(L"," + std::wstring(cls) + L",") != std::wstring::npos)
      line += " " + Utf8(cls);
  }
  return line;
}

int WatchZOrder() {
  const ULONGLONG start = GetTickCount64();
  std::string last = "?";
  WriteReadyFile("watching\n");
  for (ULONGLONG now = start; now - start < static_cast<ULONGLONG>(g_options.waitMs);
       now = GetTickCount64()) {
    const std::string line = ZOrderLine();
    if (line != last) AppendLine(g_options.log, std::to_string(now - start) + line + "\n");
    last = line;
    Sleep(5);
  }
  return 0;
}

int Post() {
  // "CLASS/CHILD": the first child window of class CHILD of that window.
  const size_t slash = g_options.target.find(L'/');
  HWND wnd = FindWindowW(g_options.target.substr(0, slash).c_str(), nullptr);
  if (wnd && slash != std::wstring::npos)
    wnd = FindWindowExW(wnd, nullptr, g_options.target.substr(slash + 1).c_str(), nullptr);
  if (!wnd) return 1;
  return PostMessageW(wnd, static_cast<UINT>(g_options.postMsg),
                      static_cast<WPARAM>(g_options.postWParam),
                      static_cast<LPARAM>(g_options.postLParam))
             ? 0
             : 2;
}

std::vector<DWORD> g_endSessionProcesses;
std::vector<HWND> g_endSessionWindows;

BOOL CALLBACK CollectEndSessionWindow(HWND wnd, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  for (DWORD p : g_endSessionProcesses)
    if (p == pid) g_endSessionWindows.push_back(wnd);
  return TRUE;
}

int EndSession() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 2;
  PROCESSENTRY32W pe = {};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (lstrcmpiW(pe.szExeFile, g_options.target.c_str()) == 0)
      g_endSessionProcesses.push_back(pe.th32ProcessID);
  CloseHandle(snap);
  EnumWindows(CollectEndSessionWindow, 0);
  if (g_endSessionWindows.empty()) return 2;
  // Sent one window at a time with a time limit, as the system sends them.
  int agreed = 0;
  for (HWND wnd : g_endSessionWindows) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(wnd, WM_QUERYENDSESSION, 0, static_cast<LPARAM>(g_options.postLParam),
                            SMTO_NORMAL, 5000, &answer) &&
        answer)
      ++agreed;
  }
  for (HWND wnd : g_endSessionWindows)
    SendMessageTimeoutW(wnd, WM_ENDSESSION, static_cast<WPARAM>(g_options.postWParam),
                        static_cast<LPARAM>(g_options.postLParam), SMTO_NORMAL, 5000, nullptr);
  wchar_t text[64];
  std::swprintf(text, 64, L"windows %zu\nagreed %d\n", g_endSessionWindows.size(), agreed);
  Print(text);
  return agreed == static_cast<int>(g_endSessionWindows.size()) ? 0 : 1;
}

int Move() {
  HWND wnd = FindWindowW(g_options.target.c_str(), nullptr);
  if (!wnd) return 1;
  return SetWindowPos(wnd, nullptr, g_options.x, g_options.y, g_options.w, g_options.h,
                      SWP_NOZORDER | SWP_NOACTIVATE)
             ? 0
             : 2;
}

int KeyAccess() {
  const wchar_t* dacl = g_options.access == L"read" ? L"D:(A;;KR;;;WD)" : L"D:(A;;KA;;;WD)";
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(dacl, SDDL_REVISION_1, &sd, nullptr))
    return 1;
  HKEY key = nullptr;
  LONG e = RegOpenKeyExW(HKEY_CURRENT_USER, g_options.target.c_str(), 0, WRITE_DAC, &key);
  if (e == ERROR_SUCCESS) {
    e = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd);
    RegCloseKey(key);
  }
  LocalFree(sd);
  return e == ERROR_SUCCESS ? 0 : 1;
}

int TryHotKey() {
  // A message queue first: the registration belongs to it, and the system drops it with the
  // queue even if giving it back below failed.
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  if (!RegisterHotKey(nullptr, 1, static_cast<UINT>(g_options.hotKeyMods),
                      static_cast<UINT>(g_options.hotKeyVk))) {
    const DWORD error = GetLastError();
    wchar_t line[64];
    std::swprintf(line, 64, L"held %lu\n", static_cast<unsigned long>(error));
    Print(line);
    return 1;
  }
  if (!UnregisterHotKey(nullptr, 1)) {
    wchar_t line[64];
    std::swprintf(line, 64, L"free unregister-failed %lu\n",
                  static_cast<unsigned long>(GetLastError()));
    Print(line);
    return 3;
  }
  Print(L"free\n");
  return 0;
}

// The clipboard is opened for a hidden window of ours: its owner when we put something there.
HWND ClipboardWindow() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

int ReadClipboard() {
  HWND wnd = ClipboardWindow();
  bool open = false;
  for (int i = 0; i < 50 && !(open = OpenClipboard(wnd)); ++i) Sleep(20);
  if (!open) return 1;
  std::string out = "sequence " + std::to_string(GetClipboardSequenceNumber()) + "\nformats";
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
    out += " " + std::to_string(f);
  out += "\n";
  if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(text))) {
      out += "text " + Utf8(chars) + "\n";
      GlobalUnlock(text);
    }
  }
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    const SIZE_T size = GlobalSize(dib);
    if (bytes && size >= sizeof(BITMAPINFOHEADER)) {
      const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
      DWORD colours = info->biClrUsed;
      if (colours == 0 && info->biBitCount <= 8) colours = 1u << info->biBitCount;
      const DWORD masks = info->biCompression == BI_BITFIELDS && info->biSize == 40 ? 12 : 0;
      BITMAPFILEHEADER file = {};
      file.bfType = 0x4D42;  // "BM"
      file.bfSize = static_cast<DWORD>(sizeof file + size);
      file.bfOffBits = static_cast<DWORD>(sizeof file + info->biSize + masks + 4 * colours);
      std::string bmp(reinterpret_cast<const char*>(&file), sizeof file);
      bmp.append(reinterpret_cast<const char*>(bytes), size);
      DeleteFileW(g_options.target.c_str());
      AppendLine(g_options.target, bmp);
      out += "dib " + std::to_string(size) + "\n";
    }
    if (bytes) GlobalUnlock(dib);
  }
  CloseClipboard();
  PrintBytes(out);
  return 0;
}

int HoldMutex() {
  if (!CreateMutexW(nullptr, FALSE, g_options.target.c_str())) return 1;
  WriteReadyFile("held\n");
  for (;;) Sleep(1000);
}

int CursorImage() {
  const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  ICONINFO icon = {};
  if (!arrow || !GetIconInfo(arrow, &icon)) return 1;
  BITMAP bm = {};
  GetObjectW(icon.hbmColor ? icon.hbmColor : icon.hbmMask, sizeof bm, &bm);
  const int w = bm.bmWidth, h = icon.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -2 * h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  std::memset(bits, 0, size_t(w) * h * 4);
  std::memset(static_cast<uint8_t*>(bits) + size_t(w) * h * 4, 0xFF, size_t(w) * h * 4);
  const bool drawn = DrawIconEx(dc, 0, 0, arrow, w, h, 0, nullptr, DI_NORMAL) &&
                     DrawIconEx(dc, 0, h, arrow, w, h, 0, nullptr, DI_NORMAL);
  GdiFlush();
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + DWORD(w) * 2 * h * 4;
  std::string bmp(reinterpret_cast<const char*>(&file), sizeof file);
  bmp.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  bmp.append(static_cast<const char*>(bits), size_t(w) * 2 * h * 4);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  if (icon.hbmColor) DeleteObject(icon.hbmColor);
  DeleteObject(icon.hbmMask);
  if (!drawn) return 2;
  DeleteFileW(g_options.target.c_str());
  AppendLine(g_options.target, bmp);
  PrintBytes("hotspot " + std::to_string(icon.xHotspot) + " " + std::to_string(icon.yHotspot) +
             "\n");
  return 0;
}

int PutText() {
  HWND wnd = ClipboardWindow();
  if (!OpenClipboard(wnd)) return 1;
  const std::wstring& text = g_options.target;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(mem);
  const bool put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, mem);
  CloseClipboard();
  return put ? 0 : 2;
}

int HoldClipboard() {
  if (!OpenClipboard(ClipboardWindow())) return 1;
  WriteReadyFile("clipboard open\n");
  const DWORD start = GetTickCount();
  auto arrived = [] {
    return !g_options.until.empty() &&
           GetFileAttributesW(g_options.until.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  while (GetTickCount() - start < static_cast<DWORD>(g_options.waitMs) && !arrived()) Sleep(10);
  if (!g_options.until.empty()) Sleep(200);
  CloseClipboard();
  return 0;
}

int FrameBounds() {
  HWND wnd = FindWindowW(nullptr, g_options.target.c_str());
  if (!wnd) return 1;
  RECT r = {}, frame = {};
  GetWindowRect(wnd, &r);
  const HRESULT hr = DwmGetWindowAttribute(wnd, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame);
  wchar_t text[160];
  std::swprintf(text, 160, L"window %ld %ld %ld %ld\nframe %08lx %ld %ld %ld %ld\n", r.left, r.top,
                r.right, r.bottom, static_cast<unsigned long>(hr), frame.left, frame.top,
                frame.right, frame.bottom);
  Print(text);
  return 0;
}

bool ParseInt(const wchar_t* s, int* out) {
  wchar_t* end = nullptr;
  const long v = std::wcstol(s, &end, 0);
  if (end == s || *end != L'\0') return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseInt64(const wchar_t* s, long long* out) {
  wchar_t* end = nullptr;
  const long long v = std::wcstoll(s, &end, 0);
  if (end == s || *end != L'\0') return false;
  *out = v;
  return true;
}

bool ParseArgs(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    auto need = [&](int n) { return i + n < argc; };
    if (a == L"--window" && need(4)) {
      g_options.mode = Options::Mode::Window;
      if (!ParseInt(argv[i + 1], &g_options.x) || !ParseInt(argv[i + 2], &g_options.y) ||
          !ParseInt(argv[i + 3], &g_options.w) || !ParseInt(argv[i + 4], &g_options.h))
        return false;
      i += 4;
    } else if (a == L"--hold-printscreen") {
      g_options.mode = Options::Mode::HoldPrintScreen;
    } else if (a == L"--find-atoms") {
      g_options.mode = Options::Mode::FindAtoms;
    } else if (a == L"--wait-idle" && need(2)) {
      g_options.mode = Options::Mode::WaitIdle;
      g_options.target = argv[i + 1];
      if (!ParseInt(argv[i + 2], &g_options.waitMs)) return false;
      i += 2;
    } else if (a == L"--try-hotkey" && need(2)) {
      g_options.mode = Options::Mode::TryHotKey;
      if (!ParseInt(argv[i + 1], &g_options.hotKeyMods) ||
          !ParseInt(argv[i + 2], &g_options.hotKeyVk))
        return false;
      i += 2;
    } else if (a == L"--dump-window" && need(1)) {
      g_options.mode = Options::Mode::DumpWindow;
      g_options.target = argv[++i];
    } else if (a == L"--inspect" && need(1)) {
      g_options.mode = Options::Mode::Inspect;
      g_options.target = argv[++i];
    } else if (a == L"--count-windows" && need(1)) {
      g_options.mode = Options::Mode::CountWindows;
      g_options.target = argv[++i];
    } else if (a == L"--post" && need(4)) {
      g_options.mode = Options::Mode::Post;
      g_options.target = argv[i + 1];
      if (!ParseInt(argv[i + 2], &g_options.postMsg) ||
          !ParseInt64(argv[i + 3], &g_options.postWParam) ||
          !ParseInt64(argv[i + 4], &g_options.postLParam))
        return false;
      i += 4;
    } else if (a == L"--end-session" && need(3)) {
      g_options.mode = Options::Mode::EndSession;
      g_options.target = argv[i + 1];
      if (!ParseInt64(argv[i + 2], &g_options.postWParam) ||
          !ParseInt64(argv[i + 3], &g_options.postLParam))
        return false;
      i += 3;
    } else if (a == L"--move" && need(5)) {
      g_options.mode = Options::Mode::Move;
      g_options.target = argv[i + 1];
      if (!ParseInt(argv[i + 2], &g_options.x) || !ParseInt(argv[i + 3], &g_options.y) ||
          !ParseInt(argv[i + 4], &g_options.w) || !ParseInt(argv[i + 5], &g_options.h))
        return false;
      i += 5;
    } else if (a == L"--read-clipboard" && need(1)) {
      g_options.mode = Options::Mode::ReadClipboard;
      g_options.target = argv[++i];
    } else if (a == L"--hold-mutex" && need(1)) {
      g_options.mode = Options::Mode::HoldMutex;
      g_options.target = argv[++i];
    } else if (a == L"--cursor-image" && need(1)) {
      g_options.mode = Options::Mode::CursorImage;
      g_options.target = argv[++i];
    } else if (a == L"--put-text" && need(1)) {
      g_options.mode = Options::Mode::PutText;
      g_options.target = argv[++i];
    } else if (a == L"--hold-clipboard" && need(1)) {
      g_options.mode = Options::Mode::HoldClipboard;
      if (!ParseInt(argv[++i], &g_options.waitMs)) return false;
    } else if (a == L"--frame-bounds" && need(1)) {
      g_options.mode = Options::Mode::FrameBounds;
      g_options.target = argv[++i];
    } else if (a == L"--monitors") {
      g_options.mode = Options::Mode::Monitors;
    } else if (a == L"--held-keys") {
      g_options.mode = Options::Mode::HeldKeys;
    } else if (a == L"--z-order" && need(2)) {
      g_options.mode = Options::Mode::ZOrder;
      g_options.target = argv[i + 1];
      if (!ParseInt(argv[i + 2], &g_options.waitMs)) return false;
      i += 2;
    } else if (a == L"--until" && need(1)) {
      g_options.until = argv[++i];
    } else if (a == L"--menu") {
      g_options.menu = true;
    } else if (a == L"--with-alt") {
      g_options.withAlt = true;
    } else if (a == L"--key-access" && need(2)) {
      g_options.mode = Options::Mode::KeyAccess;
      g_options.target = argv[i + 1];
      g_options.access = argv[i + 2];
      if (g_options.access != L"read" && g_options.access != L"all") return false;
      i += 2;
    } else if (a == L"--more-windows" && need(1)) {
      if (!ParseInt(argv[++i], &g_options.moreWindows)) return false;
    } else if (a == L"--maximized") {
      g_options.maximized = true;
    } else if (a == L"--document" && need(2)) {
      long long seed = 0;
      if (!ParseInt64(argv[i + 1], &seed) || !ParseInt(argv[i + 2], &g_options.document.height))
        return false;
      g_options.document.on = true;
      g_options.document.seed = uint32_t(seed);
      i += 2;
    } else if (a == L"--header" && need(1)) {
      if (!ParseInt(argv[++i], &g_options.document.header)) return false;
    } else if (a == L"--footer" && need(1)) {
      if (!ParseInt(argv[++i], &g_options.document.footer)) return false;
    } else if (a == L"--caret") {
      g_options.document.caret = true;
    } else if (a == L"--expected" && need(1)) {
      g_options.document.expected = argv[++i];
    } else if (a == L"--title" && need(1)) {
      g_options.title = argv[++i];
    } else if (a == L"--ready" && need(1)) {
      g_options.ready = argv[++i];
    } else if (a == L"--log" && need(1)) {
      g_options.log = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || !ParseArgs(argc, argv)) return 64;
  LocalFree(argv);
  switch (g_options.mode) {
    case Options::Mode::HoldPrintScreen:
      return HoldPrintScreen();
    case Options::Mode::FindAtoms:
      return FindAtoms();
    case Options::Mode::WaitIdle:
      return WaitIdle();
    case Options::Mode::DumpWindow:
      return DumpWindow();
    case Options::Mode::TryHotKey:
      return TryHotKey();
    case Options::Mode::Inspect:
      return Inspect();
    case Options::Mode::CountWindows:
      return CountWindows();
    case Options::Mode::Post:
      return Post();
    case Options::Mode::Move:
      return Move();
    case Options::Mode::ReadClipboard:
      return ReadClipboard();
    case Options::Mode::PutText:
      return PutText();
    case Options::Mode::CursorImage:
      return CursorImage();
    case Options::Mode::HoldMutex:
      return HoldMutex();
    case Options::Mode::HoldClipboard:
      return HoldClipboard();
    case Options::Mode::FrameBounds:
      return FrameBounds();
    case Options::Mode::KeyAccess:
      return KeyAccess();
    case Options::Mode::EndSession:
      return EndSession();
    case Options::Mode::ZOrder:
      return WatchZOrder();
    case Options::Mode::Monitors:
      return PrintMonitors();
    case Options::Mode::HeldKeys:
      return PrintHeldKeys();
    default:
      return ShowPicture(inst);
  }
}
