/*
 * Sorts the program path in the login entry's command line into one of four cases, which decide
 * whether the entry counts as ours, is removed or is redirected. Switching on skips the sorting
 * and compares the whole command line. Each call reads the entry afresh, so nothing is remembered
 * between calls.
 */
#include "settings/run_at_login.h"

#include <algorithm>

namespace capzelt {

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
  auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
  // Both ends are passed, so paths of different lengths compare unequal instead of reading past
  // the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}

// What the entry names compared with this program.
enum class Names { Nothing, This, Gone, Other };

Names WhatEntryNames(const std::optional<std::wstring>& command, platform::System& system) {
  if (!command) return Names::Nothing;
  const std::wstring program = ProgramOf(*command);
  if (SamePath(program, system.ProgramPath())) return Names::This;
  return system.IsFile(program) ? Names::Other : Names::Gone;
}

}  // namespace

std::wstring LoginCommand(const std::wstring& program) { return L'"' + program + L'"'; }

std::wstring ProgramOf(const std::wstring& command) {
  const size_t start = command.find_first_not_of(L' ');
  if (start == std::wstring::npos) return {};
  if (command[start] != L'"')
    return command.substr(start, command.find_last_not_of(L' ') + 1 - start);
  const size_t end = command.find(L'"', start + 1);
  // For "C:\a b\x.exe" /s, start is 0 and end 13, giving the 12 characters between the quotes.
  // Without a closing quote, npos as the count takes the rest.
  return command.substr(start + 1, end == std::wstring::npos ? end : end - start - 1);
}

bool StartsAtLogin(platform::RegistryValue& entry, platform::System& system) {
  return WhatEntryNames(entry.Read(), system) == Names::This;
}

bool StoreStartAtLogin(bool on, platform::RegistryValue& entry, platform::System& system) {
  const std::optional<std::wstring> command = entry.Read();
  if (on) {
    const std::wstring mine = LoginCommand(system.ProgramPath());
    // An exact comparison: an entry differing only in case or quotes is rewritten.
    return command == mine || entry.Write(mine);
  }
  const Names names = WhatEntryNames(command, system);
  return names == Names::Nothing || names == Names::Other || entry.Remove();
}

void FollowMovedProgram(platform::RegistryValue& entry, platform::System& system) {
  // A missing entry gives Nothing, not Gone, so starting at login stays off.
  if (WhatEntryNames(entry.Read(), system) == Names::Gone)
    entry.Write(LoginCommand(system.ProgramPath()));
}

}  // namespace capzelt
