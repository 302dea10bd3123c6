#pragma once
// The size of the tray icon's picture. The notification area sits on the taskbar of the primary
// monitor and shows small icons at that monitor's scale, which can change while the program
// runs (the user picks another scale, the primary monitor changes).

namespace capzelt {

// The side in pixels of the picture for a taskbar at `dpi` (96 is 100 %): the system's
// small-icon size there, `sizeAt96` scaled and rounded to the nearest pixel. An unknown scale
// (0 or less) counts as 96 dpi.
int TrayIconSize(int sizeAt96, int dpi);

}  // namespace capzelt
