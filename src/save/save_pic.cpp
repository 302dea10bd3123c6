#include "save/save_pic.h"

#include <algorithm>
#include <cstdio>

#include "save/image_writers.h"
#include "settings/settings.h"

namespace capzelt {

namespace {

const char kSequencePrefix[] = "Capzelt_";

bool EqualsNoCaseAscii(const std::string& a, size_t pos, const std::string& b) {
  if (a.size() - pos != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    char x = a[pos + i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string TimeName(const platform::LocalTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

using Writer = bool (*)(const Bitmap&, platform::OutputFile&);

// Creates `path` new and writes the picture into it. Exists when the name is taken by a file;
// a file that cannot be filled completely is removed again.
platform::CreateResult WriteNew(const std::string& path, const Bitmap& bitmap, Writer writer,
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

bool Save(const Bitmap& bitmap, const SaveServices& sv) {
  if (bitmap.Empty()) return false;
  const Settings settings = ReadSettings(sv.profile, sv.system);
  const std::string& folder = settings.SavePath;
  if (!sv.files.IsFolder(folder) && !sv.files.CreateFolder(folder)) return false;

  Writer writer = WriteJpeg;
  std::string ext = ".jpg";
  if (settings.PicFormat == 2) {
    writer = WritePng;
    ext = ".png";
  } else if (settings.PicFormat == 1) {
    writer = WriteBmp;
    ext = ".bmp";
  }

  // A name that turns out to be taken moves on to the next candidate.
  const bool byTime = settings.NameFormat == 0;
  const std::string stem = byTime ? folder + TimeName(sv.system.Now()) : std::string();
  std::vector<std::string> taken;
  if (!byTime) taken = sv.files.ListFiles(folder, kSequencePrefix);
  for (unsigned long attempt = 0; attempt < 100000; ++attempt) {
    std::string path;
    if (byTime) {
      path = attempt == 0 ? stem + ext : stem + "_" + std::to_string(attempt + 1) + ext;
    } else {
      taken.push_back(kSequencePrefix + std::to_string(NextSequenceNumber(taken, ext)) + ext);
      path = folder + taken.back();
    }
    switch (WriteNew(path, bitmap, writer, sv.files)) {
      case platform::CreateResult::Created: return true;
      case platform::CreateResult::Failed: return false;
      case platform::CreateResult::Exists: break;
    }
  }
  return false;
}

}  // namespace

unsigned long NextSequenceNumber(const std::vector<std::string>& names, const std::string& ext) {
  const size_t prefixLen = sizeof kSequencePrefix - 1;
  std::vector<unsigned long> used;
  for (const std::string& n : names) {
    if (n.size() <= prefixLen + ext.size()) continue;
    if (!EqualsNoCaseAscii(n.substr(0, prefixLen), 0, kSequencePrefix)) continue;
    if (!EqualsNoCaseAscii(n, n.size() - ext.size(), ext)) continue;
    const std::string digits = n.substr(prefixLen, n.size() - prefixLen - ext.size());
    if (digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    used.push_back(std::stoul(digits));
  }
  std::sort(used.begin(), used.end());
  unsigned long next = 1;
  for (unsigned long u : used) {
    if (u == next) ++next;
    else if (u > next) break;
  }
  return next;
}

bool SavePicture(const Bitmap& bitmap, const SaveServices& services) {
  try {
    return Save(bitmap, services);
  } catch (...) {
    return false;
  }
}

}  // namespace capzelt
