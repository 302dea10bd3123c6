#pragma once
// Win32 implementations of the hot-key service, the screen and the desktop's windows.
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/win32/handles_win32.h"
#include "platform/window_info.h"
#include "platform/window_list.h"

namespace capzelt::platform {

// Hot keys for one window, with ids from global atoms; what is still held when the service
// goes is given back then.
class Win32HotKeyService : public HotKeyService {
 public:
  explicit Win32HotKeyService(HWND window) : window_(window) {}
  uint16_t AddAtom(const std::string& name) override;
  void DeleteAtom(uint16_t atom) override;
  bool Register(int id, unsigned modifiers, unsigned key) override;
  void Unregister(int id) override;

 private:
  HWND window_;
  std::multimap<uint16_t, win32::GlobalAtom> atoms_;  // one per AddAtom not yet deleted
  std::map<int, win32::HotKeyRegistration> hotKeys_;
};

class Win32Screen : public Screen {
 public:
  std::vector<Monitor> Monitors() override;
  Bitmap Grab(const Rect& area, const std::vector<Rect>& shown) override;
};

// The system's drag rectangle's size (SM_CXDRAG x SM_CYDRAG) at a monitor's dpi, for DragRectAt.
Size DragSizeAt(int dpi);

class Win32WindowInfo : public WindowInfo {
 public:
  bool ForegroundWindow(Rect& rect, std::optional<Rect>& visibleFrame, bool& zoomed) override;
};

class Win32WindowList : public WindowList {
 public:
  // `oursListed`: the window classes of this program's own windows that are listed as any
  // other program's; the rest of ours are not.
  explicit Win32WindowList(std::vector<std::wstring> oursListed = {})
      : oursListed_(std::move(oursListed)) {}
  std::vector<TopLevelWindow> TopLevelWindows() override;

 private:
  std::vector<std::wstring> oursListed_;
};

}  // namespace capzelt::platform
