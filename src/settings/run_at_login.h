#pragma once
// Starting the program when the user logs on: Windows starts whatever command line the entry
// (a value in the current user's Run key) holds. Ours is the program's full path in quotes.
// Every copy of the program shares the entry's name, so unless the user ticks the box in it, a
// copy only changes an entry that names itself or a file that is gone: a copy tried once from a
// downloads folder does not take the entry from the one in use.
#include <string>

#include "platform/registry_value.h"
#include "platform/system.h"

namespace capzelt {

// The command line the entry holds for `program`.
std::wstring LoginCommand(const std::wstring& program);

// The program file a command line names: the part in quotes when it starts with one, else the
// whole line (the entry is ours, and we never write arguments).
std::wstring ProgramOf(const std::wstring& command);

// Whether the entry starts this program. Paths compare without regard to the case of ASCII
// letters (drive letters and folders typed in another case still name the same file).
bool StartsAtLogin(platform::RegistryValue& entry, platform::System& system);

// OK: on writes the entry for this program (unless it holds that already); off removes it,
// unless it names another copy that exists. False when the registry refused.
bool StoreStartAtLogin(bool on, platform::RegistryValue& entry, platform::System& system);

// At start: an entry whose program file is gone (the folder was moved or renamed) is pointed at
// this program. Best effort: a refusal leaves the entry as it was.
void FollowMovedProgram(platform::RegistryValue& entry, platform::System& system);

}  // namespace capzelt
