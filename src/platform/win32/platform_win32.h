#pragma once
// The Win32 implementations of the platform services.
#include <windows.h>

#include <utility>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/registry_value.h"
#include "platform/system.h"

namespace capzelt::platform {

class Win32Profile : public Profile {
 public:
  std::string Read(const std::wstring& file, const std::string& section, const std::string& key,
                   const std::string& def) override;
  bool Write(const std::wstring& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  std::wstring ReadPath(const std::wstring& file, const std::string& section,
                        const std::string& key) override;
  bool WritePath(const std::wstring& file, const std::string& section, const std::string& key,
                 const std::wstring& value) override;
  void Flush(const std::wstring& file) override;
};

class Win32System : public System {
 public:
  std::wstring ProgramPath() override;
  bool IsFile(const std::wstring& path) override;
  LocalTime Now() override;
  void TrimWorkingSet() override;
};

class Win32FileSystem : public FileSystem {
 public:
  bool IsFolder(const std::wstring& path) override;
  bool CreateFolder(const std::wstring& path) override;
  std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& prefix) override;
  std::unique_ptr<OutputFile> CreateNew(const std::wstring& path, CreateResult& result) override;
  bool Remove(const std::wstring& path) override;
};

// A string value of a key below `root` (HKEY_CURRENT_USER, ...), through the W calls.
class Win32RegistryValue : public RegistryValue {
 public:
  // Touches no registry key yet, so a missing one shows only in Read. `root` is borrowed: it is
  // not closed here and must stay valid as long as this object is used.
  Win32RegistryValue(HKEY root, std::wstring key, std::wstring name)
      : root_(root), key_(std::move(key)), name_(std::move(name)) {}
  std::optional<std::wstring> Read() override;
  bool Write(const std::wstring& text) override;
  bool Remove() override;

 private:
  HKEY root_;
  std::wstring key_, name_;
};

}  // namespace capzelt::platform
