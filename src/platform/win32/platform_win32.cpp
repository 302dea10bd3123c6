#include "platform/win32/platform_win32.h"

#include <windows.h>

#include <iterator>
#include <utility>

#include "platform/text.h"
#include "platform/win32/failure_report_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt::platform {

// --- private-profile file ---------------------------------------------------------------------

namespace {

// The W functions treat a file that starts with this mark as UTF-16 and keep it so; any other
// file is read and written in the code page, byte for byte as the A functions would.
constexpr wchar_t kByteOrderMark = 0xFEFF;

std::wstring Wide(const std::string& ascii) { return win32::WideFromAnsi(ascii); }

std::wstring ReadValue(const std::wstring& file, const std::string& section,
                       const std::string& key, const std::wstring& def) {
  wchar_t buf[2048];
  const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), def.c_str(),
                                           buf, DWORD(std::size(buf)), file.c_str());
  return std::wstring(buf, n);
}

bool IsUnicodeFile(const std::wstring& file) {
  const win32::FileHandle h(CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  unsigned char mark[2] = {};
  DWORD n = 0;
  return h && ReadFile(h.Get(), mark, 2, &n, nullptr) && n == 2 && mark[0] == 0xFF &&
         mark[1] == 0xFE;
}

// Rewrites `file` (in the code page, or missing) as UTF-16 with a byte-order mark, every line
// as it was: written beside it first and moved over it, so a failure leaves the old file.
bool MakeUnicodeFile(const std::wstring& file) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());  // written out first
  std::string bytes;
  {
    const win32::FileHandle in(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    char buf[65536];
    DWORD n = 0;
    while (in && ReadFile(in.Get(), buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  }
  const std::wstring text = kByteOrderMark + win32::WideFromAnsi(bytes);
  const std::wstring fresh = file + L".new";
  {
    win32::FileHandle out(CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const DWORD size = DWORD(text.size() * sizeof(wchar_t));
    if (!out || !WriteFile(out.Get(), text.data(), size, &written, nullptr) || written != size ||
        !out.Close()) {
      out.Close();
      DeleteFileW(fresh.c_str());
      return false;
    }
  }
  if (MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileW(fresh.c_str());
  return false;
}

}  // namespace

std::string Win32Profile::Read(const std::wstring& file, const std::string& section,
                               const std::string& key, const std::string& def) {
  return win32::AnsiFromWide(ReadValue(file, section, key, win32::WideFromAnsi(def)));
}

bool Win32Profile::Write(const std::wstring& file, const std::string& section,
                         const std::string& key, const std::string& value) {
  return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(),
                                    win32::WideFromAnsi(value).c_str(), file.c_str()) != FALSE;
}

std::wstring Win32Profile::ReadPath(const std::wstring& file, const std::string& section,
                                    const std::string& key) {
  return ReadValue(file, section, key, L"");
}

bool Win32Profile::WritePath(const std::wstring& file, const std::string& section,
                             const std::string& key, const std::wstring& value) {
  if (!win32::FitsCodePage(value) && !IsUnicodeFile(file) && !MakeUnicodeFile(file)) return false;
  return WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), value.c_str(),
                                    file.c_str()) != FALSE;
}

void Win32Profile::Flush(const std::wstring& file) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
}

// --- process facts ----------------------------------------------------------------------------

std::wstring Win32System::ProgramPath() {
  // Grown until the path fits: a path may be longer than MAX_PATH where the system allows it.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool Win32System::IsFile(const std::wstring& path) {
  // The attributes also exist for a folder, so that bit has to be ruled out before the path counts
  // as a file.
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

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
    // The first pass has no buffer and succeeds with just the size, so success ends the loop only
    // once there is text to fill. For "ab" it reports 6 bytes, the buffer becomes 4 characters (8
    // bytes), and the second pass sets `bytes` back to 6. The extra character also keeps the
    // buffer non-empty for a value of zero bytes, without which the loop would not end.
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
  // Opens the key, or creates it when it does not exist yet; `key` closes it on both ways out.
  if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  // The size is in bytes and includes the terminator: "ab" is written as 6.
  return RegSetValueExW(key.Get(), name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Win32RegistryValue::Remove() {
  const LSTATUS e = RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
  // A value that was not there is as good as removed, so calling this twice succeeds both times.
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
      // WriteFile takes a 32-bit count, so a large block goes out in pieces of at most 1 GiB: 2.5
      // GiB becomes 1, 1 and 0.5. A short write counts as a failure, and a size of zero succeeds
      // without a call.
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size);
      DWORD written = 0;
      if (!WriteFile(h_.Get(), p, chunk, &written, nullptr) || written != chunk) return false;
      p += chunk;
      size -= chunk;
    }
    return true;
  }
  // Closing here lets the caller see a failure, which the destructor would swallow. The owner is
  // empty afterwards, so the handle is not closed twice.
  bool Close() override { return h_.Close(); }

 private:
  win32::FileHandle h_;
};

// File names compare the same in every locale.
bool EqualNoCaseInvariant(std::wstring_view a, std::wstring_view b) {
  return CompareStringEx(LOCALE_NAME_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                         int(b.size()), nullptr, nullptr, 0) == CSTR_EQUAL;
}

}  // namespace

bool Win32FileSystem::IsFolder(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::CreateFolder(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

std::vector<std::wstring> Win32FileSystem::ListFiles(const std::wstring& folder,
                                                     const std::wstring& prefix) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  // The pattern also matches short (8.3) names, so the long name is checked again below.
  const std::wstring pattern = folder + prefix + L"*";
  const win32::FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd,
                                                FindExSearchNameMatch, nullptr,
                                                FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        StartsWithNoCase(std::wstring_view(fd.cFileName), prefix, EqualNoCaseInvariant))
      names.emplace_back(fd.cFileName);
  } while (FindNextFileW(find.Get(), &fd));
  return names;
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateNew(const std::wstring& path,
                                                       CreateResult& result) {
  win32::FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    const DWORD e = GetLastError();
    const bool taken = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS ||
                       (e == ERROR_ACCESS_DENIED &&
                        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    result = taken ? CreateResult::Exists : CreateResult::Failed;
    return nullptr;
  }
  result = CreateResult::Created;
  return std::make_unique<Win32File>(std::move(h));
}

bool Win32FileSystem::Remove(const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; }

}  // namespace capzelt::platform
