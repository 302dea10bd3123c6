#pragma once
// The Win32 implementations of the platform services.
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system.h"

namespace capzelt::platform {

class Win32Profile : public Profile {
 public:
  std::string Read(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& def) override;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  void Flush(const std::string& file) override;
};

class Win32System : public System {
 public:
  std::string ModuleFileName() override;
  bool IsLeadByte(unsigned char byte) override;
  LocalTime Now() override;
  void TrimWorkingSet() override;
};

class Win32FileSystem : public FileSystem {
 public:
  bool IsFolder(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& prefix) override;
  std::unique_ptr<OutputFile> CreateNew(const std::string& path, CreateResult& result) override;
  bool Remove(const std::string& path) override;
};

}  // namespace capzelt::platform
