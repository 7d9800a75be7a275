// The Win32 window's presentation through GDI. The framebuffer's 0x00RRGGBB
// pixels are, byte for byte, a top-down 32-bit DIB, so they are handed to
// SetDIBitsToDevice or StretchDIBits as they are: no copy, whole scales,
// nearest neighbour.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/frame_rows.h"
#include "platform/win32/backend.h"
#include "platform/window/window.h"

namespace {

void fillBlack(HDC dc, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Copies the part r of the framebuffer to its place in the window. The rows
// of r are handed over as a DIB of their own, whole, so that no source
// offset depends on how GDI counts the rows of a top-down DIB.
void showPart(HDC dc, const core::Framebuffer& fb, const window::Placement& p, const core::Rect& r) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = fb.width;
    info.bmiHeader.biHeight = -height;        // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* rows = fb.pixels.data() + static_cast<std::size_t>(r.top) * fb.width;
    const int x = p.left + r.left * p.scale;
    const int y = p.top + r.top * p.scale;
    if (p.scale == 1) {
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), r.left, 0, 0,
                          static_cast<UINT>(height), rows, &info, DIB_RGB_COLORS);
    } else {
        // COLORONCOLOR drops and repeats pixels: nearest neighbour.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, x, y, width * p.scale, height * p.scale, r.left, 0, width, height, rows, &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
}

} // namespace

namespace window::backend {

bool readyToShow(const core::Framebuffer&) { return win32::window().dc != nullptr; }

// Bars of black around the picture where the window is larger than it, the
// picture itself scaled by a whole factor.
void showWhole(const core::Framebuffer& fb, const Placement& p, Size client) {
    HDC dc = win32::window().dc;
    const int shownWidth = fb.width * p.scale;
    const int shownHeight = fb.height * p.scale;
    fillBlack(dc, 0, 0, client.width, p.top);
    fillBlack(dc, 0, p.top + shownHeight, client.width, client.height);
    fillBlack(dc, 0, p.top, p.left, p.top + shownHeight);
    fillBlack(dc, p.left + shownWidth, p.top, client.width, p.top + shownHeight);
    showPart(dc, fb, p, core::Rect{0, 0, fb.width, fb.height});
    GdiFlush();
}

void showBands(const core::Framebuffer& fb, const Placement& p, const std::vector<core::Rect>& bands) {
    HDC dc = win32::window().dc;
    for (const core::Rect& r : bands) showPart(dc, fb, p, r);
    GdiFlush();
}

// Wine keeps the window's pixels on its side and sends them to the X server
// when the thread looks at its messages and finds none waiting: a look for a
// message number that none carries (so that messages already waiting, as
// after an activation, do not count). The server shows them a little later;
// the test that asked for the frame shoots the window until it does.
void handOverShown() {
    MSG message;
    constexpr UINT kNoMessage = WM_APP + 0x3FFF;
    PeekMessageW(&message, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
}

} // namespace window::backend
