// textpic: known lines of text drawn by GDI, as programs draw them on the screen, for the text
// reader's tests and its accuracy benchmark.
//
//   textpic --lines FILE [--font NAME] [--font-file PATH] [--px N]
//           [--quality none|grey|cleartype] [--dark] (--bmp OUT | --window X Y [--ready FILE])
//
// FILE holds the lines in UTF-8, one per row; a tab separates the cells of a table's row, which
// are put in columns (each as wide as its widest cell, three characters apart). The text is
// --px pixels tall (the font's cell height, as a program asks for it with a negative lfHeight),
// dark grey on white or, with --dark, light grey on a dark background, with the given smoothing
// (default none), 1.5 lines apart and with a margin of one line. --font-file loads a font file
// for this process alone (one that is not installed, so that the system's choices stay as
// they are).
//   --bmp OUT     writes the picture as a 24-bit BMP and exits (0 written, 1 failed).
//   --window X Y  shows it in a borderless top-most window at (X, Y) until closed; --ready FILE
//                 gets "client L T R B" (screen coordinates, right/bottom exclusive) once it
//                 has been painted.
//   textpic --dump CAPTION
//                 prints the text of the first edit box of the top-level window titled CAPTION
//                 in UTF-8 (exit 1 when there is none): the text window's, in the emulated
//                 system, which has no other way to read it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::wstring lines, font = L"WenQuanYi Micro Hei", fontFile, bmp, ready;
  int px = 16;
  BYTE quality = NONANTIALIASED_QUALITY;
  bool dark = false, window = false;
  int x = 0, y = 0;
};

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
  return w;
}

std::vector<std::vector<std::wstring>> ReadCells(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::vector<std::wstring>> rows;
  std::string line;
  while (std::getline(all, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::wstring> cells;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      cells.push_back(Wide(line.substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

struct Picture {
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  int width = 0, height = 0;
};

Picture Draw(const Options& o) {
  const auto rows = ReadCells(o.lines);
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW lf = {};
  lf.lfHeight = -o.px;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = o.quality;
  wcsncpy(lf.lfFaceName, o.font.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE space;
  GetTextExtentPoint32W(dc, L"   ", 3, &space);
  std::vector<int> columns;  // each column's width
  for (const auto& cells : rows)
    for (size_t c = 0; c < cells.size(); ++c) {
      SIZE s = {};
      GetTextExtentPoint32W(dc, cells[c].c_str(), int(cells[c].size()), &s);
      if (columns.size() <= c) columns.resize(c + 1, 0);
      columns[c] = std::max(columns[c], int(s.cx));
    }
  const int pitch = o.px * 3 / 2, margin = pitch;
  int width = 0;
  for (int c : columns) width += c + space.cx;
  Picture p;
  p.width = std::max(1, width - int(space.cx)) + 2 * margin;
  p.height = int(rows.size()) * pitch + 2 * margin;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = p.height;  // bottom-up, as the BMP file wants it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  p.bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p.bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, p.bitmap);
  const COLORREF paper = o.dark ? RGB(0x1E, 0x1E, 0x1E) : RGB(0xFF, 0xFF, 0xFF);
  const COLORREF ink = o.dark ? RGB(0xDC, 0xDC, 0xDC) : RGB(0x20, 0x20, 0x20);
  HBRUSH brush = CreateSolidBrush(paper);
  const RECT all = {0, 0, p.width, p.height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ink);
  for (size_t r = 0; r < rows.size(); ++r) {
    int x = margin;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      TextOutW(dc, x, margin + int(r) * pitch + (pitch - o.px) / 2, rows[r][c].c_str(),
               int(rows[r][c].size()));
      x += columns[c] + space.cx;
    }
  }
  GdiFlush();
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
  return p;
}

bool WriteBmp(const Picture& p, const std::wstring& path) {
  const DWORD stride = DWORD((p.width * 3 + 3) & ~3), size = stride * DWORD(p.height);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + size;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = p.width;
  info.biHeight = p.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  const bool ok = fwrite(&file, sizeof file, 1, f) == 1 && fwrite(&info, sizeof info, 1, f) == 1 &&
                  fwrite(p.bits, size, 1, f) == 1;
  return fclose(f) == 0 && ok;
}

Picture g_picture;
std::wstring g_ready;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, g_picture.bitmap);
      BitBlt(dc, 0, 0, g_picture.width, g_picture.height, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      EndPaint(hwnd, &ps);
      if (!g_ready.empty()) PostMessageW(hwnd, WM_APP, 0, 0);
      return 0;
    }
    case WM_APP: {
      if (g_ready.empty()) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
      const std::wstring tmp = g_ready + L".tmp";
      if (FILE* f = _wfopen(tmp.c_str(), L"w")) {
        fprintf(f, "client %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        fclose(f);
        MoveFileExW(tmp.c_str(), g_ready.c_str(), MOVEFILE_REPLACE_EXISTING);
      }
      g_ready.clear();
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int Dump(const wchar_t* caption) {
  HWND window = FindWindowW(nullptr, caption);
  HWND edit = window ? FindWindowExW(window, nullptr, L"EDIT", nullptr) : nullptr;
  if (!edit) return 1;
  const int length = int(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(size_t(length) + 1, L'\0');
  text.resize(size_t(SendMessageW(edit, WM_GETTEXT, WPARAM(length + 1), LPARAM(text.data()))));
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string utf8(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr, nullptr);
  fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--dump") return Dump(argv[2]);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    auto next = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
    if (a == L"--lines") o.lines = next();
    else if (a == L"--font") o.font = next();
    else if (a == L"--font-file") o.fontFile = next();
    else if (a == L"--px") o.px = _wtoi(next().c_str());
    else if (a == L"--quality") {
      const std::wstring q = next();
      o.quality = q == L"grey" ? ANTIALIASED_QUALITY
                  : q == L"cleartype" ? CLEARTYPE_QUALITY : NONANTIALIASED_QUALITY;
    } else if (a == L"--dark") o.dark = true;
    else if (a == L"--bmp") o.bmp = next();
    else if (a == L"--ready") o.ready = next();
    else if (a == L"--window" && i + 2 < argc) {
      o.window = true;
      o.x = _wtoi(argv[++i]);
      o.y = _wtoi(argv[++i]);
    } else {
      fwprintf(stderr, L"textpic: unknown option %ls\n", a.c_str());
      return 64;
    }
  }
  if (o.lines.empty() || (o.bmp.empty() && !o.window)) return 64;
  if (!o.fontFile.empty() && AddFontResourceExW(o.fontFile.c_str(), FR_PRIVATE, nullptr) == 0)
    return 1;
  g_picture = Draw(o);
  if (!g_picture.bitmap) return 1;
  if (!o.bmp.empty()) return WriteBmp(g_picture, o.bmp) ? 0 : 1;
  g_ready = o.ready;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = L"CapzeltTextPic";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"textpic", WS_POPUP, o.x, o.y,
                              g_picture.width, g_picture.height, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
