// The whole scale that a Linux desktop asks windows to be drawn at, from
// what it says to X11 programs: GDK_SCALE (GNOME's and KDE's window scale,
// a whole number) when it is set, else the Xft.dpi line of the X resources
// (96 dots an inch is 1, 192 is 2; nearest whole number, window::scaleForDpi,
// as the Windows build rounds the monitor's DPI).
#pragma once

namespace desktop {

// The scale from the value of GDK_SCALE (nullptr when unset) and the X
// resources as XResourceManagerString gives them (nullptr when there are
// none); 1 when neither says anything usable.
int desktopScale(const char* gdkScale, const char* resources);

// The largest whole scale, at most wanted, at which a window of width x
// height fits into freeWidth x freeHeight (at least 1; window::fittingScale).
int fittingScale(int wanted, int width, int height, int freeWidth, int freeHeight);

} // namespace desktop
