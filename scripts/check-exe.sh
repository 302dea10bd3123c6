#!/usr/bin/env bash
# Checks that a built Capzelt.exe is hardened (ASLR, high-entropy ASLR on x86_64, DEP), is
# large-address-aware when 32-bit, and imports only DLLs that every Windows ships. Prints one
# line per exe; exits 1 on a failure.
set -uo pipefail
allowed='^(kernel32|user32|gdi32|shell32|comctl32|ole32|advapi32|msvcrt|dwmapi|wtsapi32|shcore|imm32)\.dll$'
status=0
for exe in "$@"; do
  dump=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "FAIL $exe: unreadable"; status=1; continue; }
  flags=$((16#$(awk '/DllCharacteristics/ {print $2}' <<<"$dump")))
  need=$((0x40 | 0x100))                                  # DYNAMIC_BASE, NX_COMPAT
  grep -q 'PE32+' <<<"$dump" && need=$((need | 0x20))     # HIGH_ENTROPY_VA
  problems=()
  [ $((flags & need)) -eq $need ] || problems+=("DllCharacteristics $(printf '0x%x' $flags)")
  # The 32-bit exe takes the 4 GB that 64-bit Windows offers: pictures of several monitors.
  grep -q 'PE32+' <<<"$dump" || grep -qi 'large address aware' <<<"$dump" ||
    problems+=("not large-address-aware")
  while read -r dll; do
    grep -qiE "$allowed" <<<"$dll" || problems+=("imports $dll")
  done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $exe: $(printf '0x%x' $flags), imports only system DLLs"
  else
    echo "FAIL $exe: ${problems[*]}"
    status=1
  fi
done
exit $status
