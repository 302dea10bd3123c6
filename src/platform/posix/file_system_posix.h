#pragma once
// The file system of the Linux build (tests and benchmarks): "\" in paths stands for "/".
#include "platform/file_system.h"

namespace capzelt::platform {

class PosixFileSystem : public FileSystem {
 public:
  static std::string Native(const std::string& path);  // "\" -> "/"
  bool IsFolder(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& prefix) override;
  std::unique_ptr<OutputFile> CreateNew(const std::string& path, CreateResult& result) override;
  bool Remove(const std::string& path) override;
};

}  // namespace capzelt::platform
