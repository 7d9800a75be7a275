// The X resources of the display (the RESOURCE_MANAGER property that xrdb
// sets and desktops fill, Xft.dpi among them), read through a connection of
// its own before SDL makes the window. Apart from the SDL backend's other
// file, for Xlib's macros.
#include <X11/Xlib.h>

#include <string>

namespace desktop {

std::string xResources() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::string();
    const char* resources = XResourceManagerString(display);
    std::string text = resources ? resources : "";
    XCloseDisplay(display);
    return text;
}

} // namespace desktop
