// The held window's sign (window/paused_sign.h), painted in drawing-area
// pixels, so that the window scales it with the picture.
#include "platform/window/paused_sign.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core.h"
#include "platform/platform.h"

namespace window {

const char* const kPausedWord = "Paused";
const char* const kPausedHint = "Click or tap the window to go on.";

namespace {

// The page's colours: its text, the edge of its box.
constexpr std::uint32_t kTextColour = 0xDDDDDD;
constexpr std::uint32_t kEdgeColour = 0x666666;
// "Paused" in pixels twice the font's, the line under it in the font's.
constexpr int kWordScale = 2;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 6;
constexpr int kLineGap = 4;

int textWidth(const char* text, int scale) { return static_cast<int>(std::strlen(text)) * kTextByteWidth * scale; }

int contentWidth() { return std::max(textWidth(kPausedWord, kWordScale), textWidth(kPausedHint, 1)); }
int contentHeight() { return kTextHeight * kWordScale + kLineGap + kTextHeight; }

void fill(core::Framebuffer& picture, const core::Rect& r, std::uint32_t colour) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, picture.width); ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
}

} // namespace

core::Rect pausedSignBox(int width, int height) {
    const int boxWidth = contentWidth() + 2 * kPaddingX + 2;
    const int boxHeight = contentHeight() + 2 * kPaddingY + 2;
    const int left = (width - boxWidth) / 2;
    const int top = (height - boxHeight) / 2;
    return core::Rect{left, top, left + boxWidth, top + boxHeight};
}

void paintPausedSign(core::Framebuffer& picture) {
    if (picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height) return;
    // The page lays half-transparent black over its picture.
    for (std::uint32_t& pixel : picture.pixels) pixel = (pixel >> 1) & 0x7F7F7F;
    const core::Rect box = pausedSignBox(picture.width, picture.height);
    fill(picture, box, kEdgeColour);
    fill(picture, core::Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 0);
    const int centre = box.left + (box.right - box.left) / 2;
    const int top = box.top + 1 + kPaddingY;
    core::drawTextOnto(picture, centre - textWidth(kPausedWord, kWordScale) / 2, top, kPausedWord, kTextColour,
                       kWordScale);
    core::drawTextOnto(picture, centre - textWidth(kPausedHint, 1) / 2, top + kTextHeight * kWordScale + kLineGap,
                       kPausedHint, kTextColour, 1);
}

} // namespace window
