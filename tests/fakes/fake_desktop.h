#pragma once
// Fakes of the desktop services that record what the code under test asked for.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/texts.h"
#include "fakes/fake_text.h"
#include "platform/desktop.h"
#include "platform/failure.h"
#include "platform/window_list.h"

namespace capzelt::test {

class FakeHotKeyService : public platform::HotKeyService {
 public:
  struct Registration {
    unsigned modifiers, key;
    bool operator==(const Registration& o) const { return modifiers == o.modifiers && key == o.key; }
  };
  std::map<std::string, uint16_t> atoms;  // name -> atom
  std::map<uint16_t, int> atomUses;
  std::map<int, Registration> registered;  // id -> combination
  std::set<std::pair<unsigned, unsigned>> takenElsewhere;
  std::vector<std::string> log;

  uint16_t AddAtom(const std::string& name) override {
    auto it = atoms.find(name);
    const uint16_t atom = it != atoms.end() ? it->second : uint16_t(0xC100 + atoms.size() * 7);
    atoms[name] = atom;
    ++atomUses[atom];
    log.push_back("add " + name);
    return atom;
  }
  void DeleteAtom(uint16_t atom) override {
    if (--atomUses[atom] == 0) atomUses.erase(atom);
    log.push_back("delete " + std::to_string(atom));
  }
  // As on Windows, MOD_NOREPEAT (0x4000) is kept with the registration but does not make
  // another combination.
  bool Register(int id, unsigned modifiers, unsigned key) override {
    log.push_back("register " + std::to_string(id));
    if (registered.count(id) || takenElsewhere.count({modifiers & ~0x4000u, key})) return false;
    for (const auto& r : registered)
      if (((r.second.modifiers ^ modifiers) & ~0x4000u) == 0 && r.second.key == key) return false;
    registered[id] = {modifiers, key};
    return true;
  }
  void Unregister(int id) override {
    log.push_back("unregister " + std::to_string(id));
    registered.erase(id);
  }
};

// Records the texts the application shows for the notices: its warning boxes and balloons.
class FakeNotifier : public platform::Notifier {
 public:
  std::vector<std::string> warnings, balloons;
  std::vector<std::string> saved;  // the paths of the saved notices (UTF-8)
  void HotKeyRefused(platform::CaptureKind c) override { warnings.push_back(texts::HotKeyRefused(c)); }
  void CaptureFailed(platform::CaptureKind c) override { balloons.push_back(texts::CaptureFailed(c)); }
  void PictureSaved(const std::wstring& path) override { saved.push_back(Utf8(path)); }
};

class FakeClipboard : public platform::Clipboard {
 public:
  std::vector<Bitmap> pictures;  // every picture put, oldest first
  std::vector<std::string> texts;
  void PutPicture(const Bitmap& picture) override { pictures.push_back(picture); }
  void PutText(const std::string& utf8) override { texts.push_back(utf8); }
};

// The top-level windows as listed, topmost first; counts the listings.
class FakeWindowList : public platform::WindowList {
 public:
  std::vector<platform::TopLevelWindow> windows;
  int listings = 0;
  std::vector<platform::TopLevelWindow> TopLevelWindows() override {
    ++listings;
    return windows;
  }
};

// A virtual screen whose pixel (x, y) has the colour (x, y, x ^ y) wherever a monitor shows it
// (by default one primary monitor of 64 x 48 with a taskbar of 4 rows); every grab is recorded.
class FakeScreen : public platform::Screen {
 public:
  std::vector<platform::Monitor> monitors = {{{0, 0, 64, 48}, {0, 0, 64, 44}, 96, true}};
  bool refuse = false;
  struct GrabCall {
    Rect area;
    std::vector<Rect> shown;
  };
  std::vector<GrabCall> grabs;

  std::vector<platform::Monitor> Monitors() override { return monitors; }
  Bitmap Grab(const Rect& area, const std::vector<Rect>& shown) override {
    if (refuse) throw Failure(Failure::kOutOfResources);
    grabs.push_back({area, shown});
    Bitmap b(area.Width(), area.Height());
    for (const Rect& part : shown)
      for (int sy = part.top; sy < part.bottom; ++sy)
        for (int sx = part.left; sx < part.right; ++sx) {
          uint8_t* p = b.Row(sy - area.top) + (sx - area.left) * 4;
          p[0] = uint8_t(sx ^ sy), p[1] = uint8_t(sy), p[2] = uint8_t(sx), p[3] = 0;
        }
    return b;
  }
};

}  // namespace capzelt::test
