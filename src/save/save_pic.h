#pragma once
// The one way a picture reaches the disk: folder, name and format come from the settings that
// the capture read from the file once, after its picture was chosen.
#include "image/bitmap.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "settings/settings.h"

namespace capzelt {

struct SaveServices {
  platform::Profile& profile;
  platform::System& system;
  platform::FileSystem& files;
};

// True when the whole file was written. Never throws and shows nothing. A taken name is never
// overwritten, and a failed save leaves no partial file behind.
// `savedPath`, when given, receives the written file's full path.
bool SavePicture(const Bitmap& bitmap, const Settings& settings, const SaveServices& services,
                 std::wstring* savedPath = nullptr);

// The smallest n >= 1 for which `names` holds no "Capzelt_<n><ext>" (compared without regard
// to case; numbers with leading zeros are other names).
unsigned long NextSequenceNumber(const std::vector<std::wstring>& names, const std::wstring& ext);

}  // namespace capzelt
