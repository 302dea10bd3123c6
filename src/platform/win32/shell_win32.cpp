#include "platform/win32/shell_win32.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <system_error>
#include <thread>

#include "platform/win32/failure_report_win32.h"
#include "platform/win32/handles_win32.h"
#include "platform/win32/text_win32.h"

namespace capzelt::win32 {

namespace {

void Show(const std::wstring& file) {
  const ComApartment com;
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // With no child items the list names the one item to select in its parent folder.
    const ItemIdList item(ILCreateFromPathW(file.c_str()));
    if (item && SUCCEEDED(SHOpenFolderAndSelectItems(item.Get(), 0, nullptr, 0))) return;
  }
  const size_t cut = file.find_last_of(L'\\');
  if (cut == std::wstring::npos) return;
  const std::wstring folder = file.substr(0, cut + 1);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  const HINSTANCE opened =
      ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (INT_PTR(opened) <= 32)  // a code below 32 instead of a handle
    REPORT_FAILURE(L"ShellExecuteW", GetLastError());
}

}  // namespace

std::optional<std::wstring> PathFromItemIdList(PCIDLIST_ABSOLUTE item) {
  // The longest path the wide file functions take; MAX_PATH would cut a long one.
  std::wstring path(32768, L'\0');
  if (!SHGetPathFromIDListEx(item, path.data(), DWORD(path.size()), GPFIDL_DEFAULT))
    return std::nullopt;
  path.resize(wcslen(path.c_str()));
  return path;
}

void ShowInFolder(const std::wstring& path) {
  std::wstring file = path;
  try {
    std::thread([file = std::move(file)] { Show(file); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the folder is a convenience, the picture is saved.
  }
}

}  // namespace capzelt::win32
