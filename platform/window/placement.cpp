// Whole-factor placement of the drawing area in a window.
#include "platform/window/placement.h"

#include <algorithm>

namespace window {

int fittingScale(int areaWidth, int areaHeight, int width, int height) {
    if (areaWidth <= 0 || areaHeight <= 0) return 1;
    // Integer division drops the remainder and the tighter side decides: 640x480 in 1300x1500
    // gives 2 and 3, so 2. A window smaller than the area gives 0, which max lifts to 1.
    return std::max(1, std::min(width / areaWidth, height / areaHeight));
}

int scaleForDpi(double dpi, int most) {
    const double scale = dpi / 96.0 + 0.5;
    // Written as a negation so that a NaN also returns here and never reaches the cast.
    if (!(scale >= 1)) return 1;
    // Compared as a double before the cast, so a huge dpi cannot overflow int.
    return scale >= most ? most : static_cast<int>(scale);
}

Placement placeDrawingArea(int areaWidth, int areaHeight, int windowWidth, int windowHeight) {
    Placement placement;
    if (areaWidth <= 0 || areaHeight <= 0) return placement;
    placement.scale = fittingScale(areaWidth, areaHeight, windowWidth, windowHeight);
    placement.left = (windowWidth - areaWidth * placement.scale) / 2;
    placement.top = (windowHeight - areaHeight * placement.scale) / 2;
    // A window smaller than the area shows its top-left part.
    placement.left = std::max(0, placement.left);
    placement.top = std::max(0, placement.top);
    return placement;
}

namespace {
int floorDiv(int value, int divisor) {
    int quotient = value / divisor;
    // Division truncates toward zero: -1 / 2 is 0 with remainder -1. Stepping down to -1 keeps
    // that pixel out of column 0.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}
} // namespace

void windowToArea(const Placement& placement, int windowX, int windowY, int* x, int* y) {
    const int scale = placement.scale > 0 ? placement.scale : 1;
    *x = floorDiv(windowX - placement.left, scale);
    *y = floorDiv(windowY - placement.top, scale);
}

} // namespace window
