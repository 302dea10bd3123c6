#include "save/save_pic.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "save/image_writers.h"
#include "settings/settings.h"

namespace capzelt {

namespace {

const wchar_t kSequencePrefix[] = L"Capzelt_";

// Whether `s` holds `expected` at `pos`, ASCII letters compared without regard to case.
bool HasAtNoCase(const std::wstring& s, size_t pos, std::wstring_view expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    wchar_t x = s[pos + i], y = expected[i];
    if (x >= L'A' && x <= L'Z') x = wchar_t(x - L'A' + L'a');
    if (y >= L'A' && y <= L'Z') y = wchar_t(y - L'A' + L'a');
    if (x != y) return false;
  }
  return true;
}

std::wstring TimeName(const platform::LocalTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return std::wstring(buf, buf + std::strlen(buf));  // ASCII
}

std::wstring Number(unsigned long n) {
  const std::string digits = std::to_string(n);
  return std::wstring(digits.begin(), digits.end());
}

using Writer = bool (*)(const Bitmap&, platform::OutputFile&);

// Creates `path` new and writes the picture into it. Exists when the name is taken by a file;
// a file that cannot be filled completely is removed again.
platform::CreateResult WriteNew(const std::wstring& path, const Bitmap& bitmap, Writer writer,
                                platform::FileSystem& files) {
  platform::CreateResult result;
  std::unique_ptr<platform::OutputFile> file = files.CreateNew(path, result);
  if (result == platform::CreateResult::Exists)
    return files.IsFolder(path) ? platform::CreateResult::Failed : result;
  if (!file) return platform::CreateResult::Failed;
  const bool written = writer(bitmap, *file) && file->Close();
  file.reset();
  if (written) return platform::CreateResult::Created;
  files.Remove(path);
  return platform::CreateResult::Failed;
}

bool Save(const Bitmap& bitmap, const Settings& settings, const SaveServices& sv,
          std::wstring* savedPath) {
  if (bitmap.Empty()) return false;
  const std::wstring& folder = settings.SavePath;
  if (!sv.files.IsFolder(folder) && !sv.files.CreateFolder(folder)) return false;

  Writer writer = WriteJpeg;
  std::wstring ext = L".jpg";
  if (settings.PicFormat == 2) {
    writer = WritePng;
    ext = L".png";
  } else if (settings.PicFormat == 1) {
    writer = WriteBmp;
    ext = L".bmp";
  }

  // A name that turns out to be taken moves on to the next candidate.
  const bool byTime = settings.NameFormat == 0;
  const std::wstring stem = byTime ? folder + TimeName(sv.system.Now()) : std::wstring();
  std::vector<std::wstring> taken;
  if (!byTime) taken = sv.files.ListFiles(folder, kSequencePrefix);
  for (unsigned long attempt = 0; attempt < 100000; ++attempt) {
    std::wstring path;
    if (byTime) {
      path = attempt == 0 ? stem + ext : stem + L"_" + Number(attempt + 1) + ext;
    } else {
      taken.push_back(kSequencePrefix + Number(NextSequenceNumber(taken, ext)) + ext);
      path = folder + taken.back();
    }
    switch (WriteNew(path, bitmap, writer, sv.files)) {
      case platform::CreateResult::Created:
        if (savedPath) *savedPath = path;
        return true;
      case platform::CreateResult::Failed: return false;
      case platform::CreateResult::Exists: break;
    }
  }
  return false;
}

}  // namespace

unsigned long NextSequenceNumber(const std::vector<std::wstring>& names, const std::wstring& ext) {
  const size_t prefixLen = std::wstring_view(kSequencePrefix).size();
  // With k names the answer is at most k + 1, so only numbers up to k + 1 need remembering.
  std::vector<bool> taken(names.size() + 2, false);
  for (const std::wstring& n : names) {
    if (n.size() <= prefixLen + ext.size()) continue;
    if (!HasAtNoCase(n, 0, kSequencePrefix) || !HasAtNoCase(n, n.size() - ext.size(), ext))
      continue;
    const size_t end = n.size() - ext.size();
    if (n[prefixLen] == L'0') continue;  // leading zeros make another name
    unsigned long value = 0;
    size_t i = prefixLen;
    for (; i < end && n[i] >= L'0' && n[i] <= L'9' && value < taken.size(); ++i)
      value = value * 10 + unsigned(n[i] - L'0');
    if (i == end && value < taken.size()) taken[value] = true;
  }
  unsigned long next = 1;
  while (taken[next]) ++next;
  return next;
}

bool SavePicture(const Bitmap& bitmap, const Settings& settings, const SaveServices& services,
                 std::wstring* savedPath) {
  try {
    return Save(bitmap, settings, services, savedPath);
  } catch (...) {
    return false;
  }
}

}  // namespace capzelt
