#pragma once
// The pointer as the system shows it, read through its cursor handle.
#include "platform/pointer.h"

namespace capzelt::platform {

// Windows hands every program the shape of the pointer whatever program set it; Wine 8 gives
// the handle of another program's shape but refuses to read or draw it (error 1402), so there
// only the program's own shapes come out.
class Win32PointerSource : public PointerSource {
 public:
  std::optional<PointerShape> Shape() override;
  std::optional<PointerPicture> Draw(const PointerShape& shape, int width, int height) override;
};

}  // namespace capzelt::platform
