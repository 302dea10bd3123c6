#include "platform/win32/platform_win32.h"

#include <windows.h>

#include <utility>

#include "platform/text.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/handles_win32.h"

namespace capzelt::platform {

// --- private-profile file ---------------------------------------------------------------------

std::string Win32Profile::Read(const std::string& file, const std::string& section,
                               const std::string& key, const std::string& def) {
  char buf[2048];
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf,
                                           sizeof buf, file.c_str());
  return std::string(buf, n);
}

bool Win32Profile::Write(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
         FALSE;
}

void Win32Profile::Flush(const std::string& file) {
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

// --- process facts ----------------------------------------------------------------------------

namespace {
// The program's own path from GetModuleFileNameA or W, with a buffer grown until it fits.
template <class String, class Get>
String ProgramFile(Get get) {
  String path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = get(nullptr, path.data(), DWORD(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}
}  // namespace

std::string Win32System::ModuleFileName() { return ProgramFile<std::string>(GetModuleFileNameA); }

std::wstring Win32System::ProgramPath() { return ProgramFile<std::wstring>(GetModuleFileNameW); }

bool Win32System::IsFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::IsLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }

LocalTime Win32System::Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void Win32System::TrimWorkingSet() {
  if (!SetProcessWorkingSetSize(GetCurrentProcess(), SIZE_T(-1), SIZE_T(-1)))
    REPORT_FAILURE(L"SetProcessWorkingSetSize", GetLastError());
}

// --- registry ---------------------------------------------------------------------------------

std::optional<std::wstring> Win32RegistryValue::Read() {
  // Asked for its size first, and again if the value grew in between.
  std::wstring text;
  DWORD bytes = 0;
  for (;;) {
    const LSTATUS e = RegGetValueW(root_, key_.c_str(), name_.c_str(), RRF_RT_REG_SZ, nullptr,
                                   text.empty() ? nullptr : text.data(), &bytes);
    if (e == ERROR_SUCCESS && !text.empty()) break;
    if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) return std::nullopt;
    text.resize(bytes / sizeof(wchar_t) + 1);
    bytes = DWORD(text.size() * sizeof(wchar_t));
  }
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();  // the terminator
  return text;
}

bool Win32RegistryValue::Write(const std::wstring& text) {
  win32::RegistryKey key;
  if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExW(key.Get(), name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Win32RegistryValue::Remove() {
  const LSTATUS e = RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
  return e == ERROR_SUCCESS || e == ERROR_FILE_NOT_FOUND;
}

// --- file system ------------------------------------------------------------------------------

namespace {

class Win32File : public OutputFile {
 public:
  explicit Win32File(win32::FileHandle h) : h_(std::move(h)) {}
  bool Write(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
      DWORD written = 0;
      if (!WriteFile(h_.Get(), p, chunk, &written, nullptr) || written != chunk) return false;
      p += chunk;
      size -= chunk;
    }
    return true;
  }
  bool Close() override { return h_.Close(); }

 private:
  win32::FileHandle h_;
};

// File names compare the same in every locale.
bool EqualNoCaseInvariant(std::string_view a, std::string_view b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                        int(b.size())) == CSTR_EQUAL;
}

}  // namespace

bool Win32FileSystem::IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

std::vector<std::string> Win32FileSystem::ListFiles(const std::string& folder,
                                                    const std::string& prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  // The pattern also matches short (8.3) names, so the long name is checked again below.
  const std::string pattern = folder + prefix + "*";
  const win32::FindHandle find(FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &fd,
                                                FindExSearchNameMatch, nullptr,
                                                FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        StartsWithNoCase(fd.cFileName, prefix, EqualNoCaseInvariant))
      names.emplace_back(fd.cFileName);
  } while (FindNextFileA(find.Get(), &fd));
  return names;
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateNew(const std::string& path,
                                                       CreateResult& result) {
  win32::FileHandle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    const DWORD e = GetLastError();
    const bool taken = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS ||
                       (e == ERROR_ACCESS_DENIED &&
                        GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    result = taken ? CreateResult::Exists : CreateResult::Failed;
    return nullptr;
  }
  result = CreateResult::Created;
  return std::make_unique<Win32File>(std::move(h));
}

bool Win32FileSystem::Remove(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

}  // namespace capzelt::platform
