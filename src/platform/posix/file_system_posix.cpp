#include "platform/posix/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwctype>

namespace capzelt::platform {

namespace {

class PosixFile : public OutputFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }
  bool Write(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd_, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= size_t(n);
    }
    return true;
  }
  bool Close() override {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

}  // namespace

std::string PosixFileSystem::Native(const std::wstring& path) {
  // wchar_t is 32 bits here, so a UTF-16 path arrives one code unit per wchar_t: pairs are
  // joined before they are encoded.
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    uint32_t c = uint32_t(path[i]) & 0xFFFF;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < path.size() && (uint32_t(path[i + 1]) & 0xFC00) == 0xDC00)
      c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t(path[++i]) & 0xFFFF) - 0xDC00);
    if (c == '\\') c = '/';
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring PosixFileSystem::Wide(const std::string& native) {
  std::wstring out;
  for (size_t i = 0; i < native.size();) {
    const unsigned char b = static_cast<unsigned char>(native[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + size_t(k) < native.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(native[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    if (c >= 0x10000) {
      out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
      out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += wchar_t(c);
    }
  }
  return out;
}

bool PosixFileSystem::IsFolder(const std::wstring& path) {
  struct stat st;
  return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::CreateFolder(const std::wstring& path) {
  return ::mkdir(Native(path).c_str(), 0777) == 0;
}

std::vector<std::wstring> PosixFileSystem::ListFiles(const std::wstring& folder,
                                                     const std::wstring& prefix) {
  std::vector<std::wstring> names;
  const std::string dir = Native(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::wstring name = Wide(e->d_name);
    if (name.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), name.begin(), [](wchar_t a, wchar_t b) {
          return std::towlower(wint_t(a)) == std::towlower(wint_t(b));
        }))
      continue;
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      folder = ::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!folder) names.push_back(name);
  }
  ::closedir(d);
  return names;
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateNew(const std::wstring& path,
                                                       CreateResult& result) {
  const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result = errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    return nullptr;
  }
  result = CreateResult::Created;
  return std::make_unique<PosixFile>(fd);
}

bool PosixFileSystem::Remove(const std::wstring& path) {
  return ::unlink(Native(path).c_str()) == 0;
}

}  // namespace capzelt::platform
