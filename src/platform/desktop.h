#pragma once
// The desktop services the captures and hot keys need: system-wide hot keys and atoms, the
// primary screen, and the user-visible notices. Texts are UTF-8.
#include <cstdint>
#include <string>

#include "platform/bitmap.h"

namespace capzelt::platform {

class HotKeyService {
 public:
  virtual ~HotKeyService() = default;
  virtual uint16_t AddAtom(const std::string& name) = 0;  // 0 when the table is full
  virtual void DeleteAtom(uint16_t atom) = 0;
  virtual bool Register(int id, unsigned modifiers, unsigned key) = 0;
  virtual void Unregister(int id) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int Width() = 0;   // primary screen, asked anew at every call
  virtual int Height() = 0;
  // A picture of `area` (screen coordinates): what the primary screen shows there, white where
  // the area leaves the screen. Throws std::runtime_error when the system refuses.
  virtual Bitmap Grab(const Rect& area) = 0;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // A modal warning box of the application, topmost, caption "提示".
  virtual void Warning(const std::string& text) = 0;
  // The tray icon's error balloon: title "提示", error icon, 10 seconds.
  virtual void ErrorBalloon(const std::string& text) = 0;
};

}  // namespace capzelt::platform
