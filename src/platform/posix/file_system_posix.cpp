/*
 * Implements the file services on POSIX calls, turning the backslashes of each path into slashes
 * first. CreateNew opens a descriptor and hands it to a PosixFile, which owns it until Close or
 * destruction. A refusal by the system comes back as false, a null pointer or an empty list.
 */
#include "platform/posix/file_system_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
      // A signal that interrupts the call before any byte is taken is no failure, so the same
      // bytes are offered again. A short write just moves on: 100 bytes taken as 60 and then 40
      // need two rounds.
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
    // Forgotten even when close fails, so that the destructor cannot close a number the system has
    // since given to another file.
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

}  // namespace

std::string PosixFileSystem::Native(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

bool PosixFileSystem::IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::CreateFolder(const std::string& path) {
  return ::mkdir(Native(path).c_str(), 0777) == 0;
}

std::vector<std::string> PosixFileSystem::ListFiles(const std::string& folder,
                                                    const std::string& prefix) {
  std::vector<std::string> names;
  const std::string dir = Native(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    if (::strncasecmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    bool folder = e->d_type == DT_DIR;
    // Some file systems leave the entry's type unknown; stat then decides, and a name it cannot
    // examine is still listed.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      folder = ::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!folder) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateNew(const std::string& path,
                                                       CreateResult& result) {
  // O_EXCL makes the test for the name and the creation one step, so two programs cannot both get
  // the same new file.
  const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    result = errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    return nullptr;
  }
  result = CreateResult::Created;
  return std::make_unique<PosixFile>(fd);
}

bool PosixFileSystem::Remove(const std::string& path) {
  return ::unlink(Native(path).c_str()) == 0;
}

}  // namespace capzelt::platform
