#pragma once
// The shell's file windows.
#include <string>

namespace capzelt::win32 {

// Opens the folder of `path` (system code page) in a file window with the file selected; the
// folder alone when the file has gone, nothing when the folder has gone too. Returns at once:
// the shell works on a thread of its own, so that a slow shell never holds the caller up.
void ShowInFolder(const std::string& path);

}  // namespace capzelt::win32
