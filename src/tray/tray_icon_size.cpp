/*
 * Scales a size with integer rounding: 16 at 100 dpi becomes 17.
 */
#include "tray/tray_icon_size.h"

namespace capzelt {

int TrayIconSize(int sizeAt96, int dpi) {
  if (dpi <= 0) return sizeAt96;
  return (sizeAt96 * dpi + 48) / 96;
}

}  // namespace capzelt
