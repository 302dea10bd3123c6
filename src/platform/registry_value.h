#pragma once
// One string value in the registry (a key and a value name fixed by its owner). Its text is
// UTF-16, as the registry keeps it, so that a path in it survives whatever the code page.
#include <optional>
#include <string>

namespace capzelt::platform {

class RegistryValue {
 public:
  virtual ~RegistryValue() = default;
  // The text, or nothing when the value (or its key) is missing or holds no string.
  virtual std::optional<std::wstring> Read() = 0;
  // Creates or replaces the value, creating its key when missing; false when the system refuses.
  virtual bool Write(const std::wstring& text) = 0;
  // Deletes the value; true when it is gone afterwards (a missing one included).
  virtual bool Remove() = 0;
};

}  // namespace capzelt::platform
