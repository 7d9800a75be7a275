// Where the drawing area lands in a window: the largest whole scale that
// fits, centred, and window pixels mapped back to drawing-area pixels; and
// the whole scale a display's DPI asks for. Pure arithmetic on sizes, so it
// can be checked without a window.
// The web page places its canvas by a copy of this rule (index.html's
// quillmereArea), held to it by tests/web/shared_facts.test.js.
#pragma once

namespace window {

// A window's drawing surface, in its own pixels.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
};

// Where the drawing area lands in a window: scaled by the largest whole
// factor that fits (at least 1) and centred.
struct Placement {
    int scale = 1;
    int left = 0;               // window pixel of drawing-area column 0
    int top = 0;                // window pixel of drawing-area row 0
};
Placement placeDrawingArea(int areaWidth, int areaHeight, int windowWidth, int windowHeight);

// The largest whole factor (at least 1) by which an area of areaWidth x
// areaHeight still fits into width x height; 1 for an empty area.
int fittingScale(int areaWidth, int areaHeight, int width, int height);

// The whole scale nearest a display's dots an inch over 96 (96 is 1, 144 and
// 192 are 2), from 1 to most.
int scaleForDpi(double dpi, int most);

// A window pixel mapped back to drawing-area pixels (floor division, so the
// border left of the picture maps to negative columns).
void windowToArea(const Placement& placement, int windowX, int windowY, int* x, int* y);

} // namespace window
