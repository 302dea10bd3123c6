#pragma once
// The pointer drawn into a picture of the screen, where and as large as the screen shows it.
#include <vector>

#include "image/bitmap.h"
#include "platform/desktop.h"
#include "platform/pointer.h"

namespace capzelt {

// Where the pointer's picture lies on the virtual screen: its shape at the scale of the monitor
// that shows its hot spot (a shape kept for 100 % is twice as large on a monitor at 200 %), with
// the hot spot, scaled alike, on the pointer's position.
Rect PointerPlace(const platform::PointerShape& shape,
                  const std::vector<platform::Monitor>& monitors);

// Lays `pointer`, drawn at the size of `place` (virtual-screen coordinates), over `picture`, a
// 32-bit picture of `area`, as the screen shows it; what lies outside the picture is left out.
void DrawPointer(Bitmap& picture, const Rect& area, const Rect& place,
                 const platform::PointerPicture& pointer);

// The pointer of `source` now, laid over `picture` of `area`; nothing when it is hidden,
// unreadable or outside the picture.
void AddPointer(Bitmap& picture, const Rect& area, const std::vector<platform::Monitor>& monitors,
                platform::PointerSource& source);

}  // namespace capzelt
