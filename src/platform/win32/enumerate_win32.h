#pragma once
// The system's enumerations with a C++ visitor. An exception must not unwind through the
// system's frames between the enumeration and its callback (they are not C++, and the i686
// build's unwinder cannot cross them): what the visitor throws (an allocation that fails, a
// failure of ours) is kept, the enumeration is stopped, and it is thrown again once the
// system's call has returned.
#include <windows.h>

#include <exception>

namespace capzelt::win32 {

namespace enumerate_detail {

template <class Visit>
struct Walk {
  Visit& visit;
  std::exception_ptr error;
};

template <class Walk, class... Item>
BOOL Step(LPARAM data, Item... item) noexcept {
  auto& walk = *reinterpret_cast<Walk*>(data);
  try {
    return walk.visit(item...) ? TRUE : FALSE;
  } catch (...) {
    walk.error = std::current_exception();
    return FALSE;
  }
}

// Named stdcall functions, not lambdas: the i686 build cannot pass a lambda as the callback.
template <class Walk>
BOOL CALLBACK WindowStep(HWND window, LPARAM data) {
  return Step<Walk>(data, window);
}

template <class Walk>
BOOL CALLBACK MonitorStep(HMONITOR monitor, HDC, RECT*, LPARAM data) {
  return Step<Walk>(data, monitor);
}

template <class Walk>
void Finish(const Walk& walk) {
  if (walk.error) std::rethrow_exception(walk.error);
}

}  // namespace enumerate_detail

// Calls visit(HWND) for the top-level windows, topmost first, while it returns true.
template <class Visit>
void ForEachTopLevelWindow(Visit&& visit) {
  using Walk = enumerate_detail::Walk<Visit>;
  Walk walk{visit, nullptr};
  EnumWindows(enumerate_detail::WindowStep<Walk>, reinterpret_cast<LPARAM>(&walk));
  enumerate_detail::Finish(walk);
}

// Calls visit(HMONITOR) for the display monitors while it returns true.
template <class Visit>
void ForEachMonitor(Visit&& visit) {
  using Walk = enumerate_detail::Walk<Visit>;
  Walk walk{visit, nullptr};
  EnumDisplayMonitors(nullptr, nullptr, enumerate_detail::MonitorStep<Walk>,
                      reinterpret_cast<LPARAM>(&walk));
  enumerate_detail::Finish(walk);
}

}  // namespace capzelt::win32
