#pragma once
// A second, deliberately different reading of the settings file's integer form, used to check
// ParseIniInteger:
//
//   text    := "0x" or "0X" at the very start is read as "$" when the text is longer than 2
//   number  := " "* [ "+" | "-" ] ( decimal | hex )   and nothing after it
//   decimal := digit+                                 in the signed 32-bit range
//   hex     := ( "$" | "x" | "X" | "0x" | "0X" ) hexdigit+
//              at most 8 digits after leading zeros, taken as a 32-bit pattern, negated by "-"
//
// Rather than accumulating a value digit by digit, this splits the text into its parts and
// decides the range by comparing digit strings.
#include <cstdint>
#include <optional>
#include <string>

namespace fuzzref {

inline bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value `text` stands for, or nothing when the grammar rejects it.
inline std::optional<int32_t> ReferenceIniInteger(const std::string& input) {
  std::string text = input;
  if (text.size() > 2 && text.compare(0, 2, "0x") == 0) text = "$" + text.substr(2);
  else if (text.size() > 2 && text.compare(0, 2, "0X") == 0) text = "$" + text.substr(2);

  const size_t firstNonSpace = text.find_first_not_of(' ');
  if (firstNonSpace == std::string::npos) return std::nullopt;
  std::string rest = text.substr(firstNonSpace);

  bool negative = false;
  if (rest[0] == '-' || rest[0] == '+') {
    negative = rest[0] == '-';
    rest.erase(0, 1);
  }

  std::string digits;
  bool hex = true;
  if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) digits = rest.substr(2);
  else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) digits = rest.substr(1);
  else {
    hex = false;
    digits = rest;
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!(hex ? IsHex(c) : IsDecimal(c))) return std::nullopt;

  const size_t nonZero = digits.find_first_not_of('0');
  const std::string significant = nonZero == std::string::npos ? "" : digits.substr(nonZero);

  if (hex) {
    if (significant.size() > 8) return std::nullopt;
    const uint32_t pattern =
        significant.empty() ? 0u : uint32_t(std::stoul(significant, nullptr, 16));
    return int32_t(negative ? uint32_t(0) - pattern : pattern);
  }

  // Decimal: compare with the limit's digits, longest first.
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (significant.size() > limit.size()) return std::nullopt;
  if (significant.size() == limit.size() && significant > limit) return std::nullopt;
  const int64_t magnitude = significant.empty() ? 0 : std::stoll(significant);
  return int32_t(negative ? -magnitude : magnitude);
}

}  // namespace fuzzref
