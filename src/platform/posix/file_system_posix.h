#pragma once
// The file system of the Linux build (tests and benchmarks): "\" in paths stands for "/", and
// the UTF-16 paths become UTF-8 file names.
#include "platform/file_system.h"

namespace capzelt::platform {

class PosixFileSystem : public FileSystem {
 public:
  static std::string Native(const std::wstring& path);  // "\" -> "/", UTF-8
  bool IsFolder(const std::wstring& path) override;
  bool CreateFolder(const std::wstring& path) override;
  std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& prefix) override;
  std::unique_ptr<OutputFile> CreateNew(const std::wstring& path, CreateResult& result) override;
  bool Remove(const std::wstring& path) override;
};

}  // namespace capzelt::platform
