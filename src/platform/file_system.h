#pragma once
// The file-system services the saver needs. Paths are UTF-16, whatever the system's code page.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace capzelt::platform {

// A file opened for writing; closed (without removing it) when destroyed.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool Write(const void* data, size_t size) = 0;  // false when not all was written
  virtual bool Close() = 0;                               // flushes; false on failure
};

enum class CreateResult { Created, Exists, Failed };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool IsFolder(const std::wstring& path) = 0;
  // Creates one folder level; false when it cannot (missing parent, a file of that name, ...).
  virtual bool CreateFolder(const std::wstring& path) = 0;
  // Names of the files (not folders; any attributes) in `folder` whose names begin with
  // `prefix`, compared without regard to case. `folder` ends in a separator.
  virtual std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& prefix) = 0;
  // Creates a new file, never replacing an existing one: Exists when the name is taken
  // (by a file or a folder), Failed for any other reason.
  virtual std::unique_ptr<OutputFile> CreateNew(const std::wstring& path, CreateResult& result) = 0;
  virtual bool Remove(const std::wstring& path) = 0;
};

}  // namespace capzelt::platform
