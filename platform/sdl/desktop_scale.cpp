// The desktop's scale for the SDL window (sdl/desktop_scale.h).
#include "platform/sdl/desktop_scale.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/window/placement.h"

namespace desktop {

namespace {

// A window drawn larger than this is no scale a desktop means.
constexpr int kMostScale = 16;

// A whole number from 1 to kMostScale and nothing after it but blanks, or 0.
int wholeScale(const char* text) {
    if (!text) return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno != 0) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || value < 1 || value > kMostScale) return 0;
    return static_cast<int>(value);
}

// The value of the resource Xft.dpi (a line "Xft.dpi:<blanks>VALUE"), as a
// scale: dots an inch over 96, to the nearest whole number; 0 when there is
// no such line or its value is no positive number.
int xftScale(const char* resources) {
    if (!resources) return 0;
    static const char kName[] = "Xft.dpi:";
    for (const char* line = resources; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        if (length > sizeof kName - 1 && std::strncmp(line, kName, sizeof kName - 1) == 0) {
            const char* value = line + sizeof kName - 1;
            while (*value == ' ' || *value == '\t') ++value;
            char* after = nullptr;
            const double dpi = std::strtod(value, &after);
            return after != value && dpi > 0 ? window::scaleForDpi(dpi, kMostScale) : 0;
        }
        if (!end) break;
        line = end + 1;
    }
    return 0;
}

} // namespace

int desktopScale(const char* gdkScale, const char* resources) {
    if (const int scale = wholeScale(gdkScale)) return scale;
    if (const int scale = xftScale(resources)) return scale;
    return 1;
}

int fittingScale(int wanted, int width, int height, int freeWidth, int freeHeight) {
    return std::max(1, std::min(wanted, window::fittingScale(width, height, freeWidth, freeHeight)));
}

} // namespace desktop
