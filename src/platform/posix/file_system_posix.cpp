/*
 * Carries out file operations with POSIX calls, turning each path into its native form first and
 * each listed name back into UTF-16. CreateNew opens a descriptor and hands it to a PosixFile,
 * which owns it until Close or destruction. Failures come back as false, an empty list or a
 * CreateResult, never as errno.
 */
#include "platform/posix/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwctype>

#include "platform/utf8.h"

namespace capzelt::platform {

namespace {

class PosixFile : public OutputFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }
  bool Write(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    // write may take fewer bytes than asked: of 10 bytes with 4 written, the next pass offers the
    // remaining 6. An interrupted call is repeated; a result of 0 counts as failure, so the loop
    // cannot spin.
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
    // Cleared even when close fails, so the destructor cannot close a number that may by then
    // belong to another file.
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

}  // namespace

std::string PosixFileSystem::Native(const std::wstring& path) {
  std::string p = Utf8FromUtf16(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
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
    const std::wstring name = Utf16FromUtf8(e->d_name);
    // The length test comes first because std::equal reads prefix.size() characters of the name.
    // An empty prefix matches every name.
    if (name.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), name.begin(), [](wchar_t a, wchar_t b) {
          return std::towlower(wint_t(a)) == std::towlower(wint_t(b));
        }))
      continue;
    bool folder = e->d_type == DT_DIR;
    // Some file systems leave the type unknown, so stat decides; an entry it cannot examine is
    // listed as a file.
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
  // O_EXCL makes the existence check and the creation one step, so an existing file is never
  // opened or truncated.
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
