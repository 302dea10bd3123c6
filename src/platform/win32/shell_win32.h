#pragma once
// The shell's file windows.
#include <windows.h>
#include <shtypes.h>

#include <optional>
#include <string>

namespace capzelt::win32 {

// The file-system path of the shell item `item` (as the folder browser answers), in UTF-16 and
// of any length the system allows; nothing for an item that is no file-system folder or file.
std::optional<std::wstring> PathFromItemIdList(PCIDLIST_ABSOLUTE item);

// Opens the folder of `path` in a file window with the file selected; the
// folder alone when the file has gone, nothing when the folder has gone too. Returns at once:
// the shell works on a thread of its own, so that a slow shell never holds the caller up.
void ShowInFolder(const std::wstring& path);

}  // namespace capzelt::win32
