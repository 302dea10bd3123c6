#pragma once
#include <optional>
#include <string>

#include "platform/registry_value.h"

namespace capzelt::test {

// A registry value in memory that can be told to refuse every change.
class FakeRegistryValue : public platform::RegistryValue {
 public:
  std::optional<std::wstring> value;
  bool refuse = false;
  int changes = 0;  // writes and removals that were asked for

  std::optional<std::wstring> Read() override { return value; }
  bool Write(const std::wstring& text) override {
    ++changes;
    if (!refuse) value = text;
    return !refuse;
  }
  bool Remove() override {
    ++changes;
    if (!refuse) value.reset();
    return !refuse;
  }
};

}  // namespace capzelt::test
