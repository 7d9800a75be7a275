// The picture last put on the screen, kept so that a window backend sends
// the screen only what a new frame changes. Pure memory work, the same for
// every backend: the backend copies the rectangles it is given from the
// framebuffer to its window, and repaints the whole window (after calling
// invalidate) whenever the window system has lost what was shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core.h"

namespace core {

// Drawing-area pixels [left, right) x [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

class ShownFrame {
public:
    // Bands of changed rows closer than this many unchanged rows are sent
    // as one rectangle: one request to the window system costs more than
    // a few rows of pixels.
    static constexpr int mergeGap = 8;

    // Nothing is on the screen: the next update reports the whole area.
    void invalidate() { valid_ = false; }
    bool valid() const { return valid_; }

    // Compares the frame with the picture last shown and takes it as the
    // one now shown. Where both carry row spans (core::RowSpan), only the
    // columns inside them are compared. Returns what differs, top to bottom:
    // for each band of changed rows (merged across small gaps) the rectangle
    // from its leftmost to its rightmost changed column. Empty when nothing
    // changed; the whole area after invalidate, at the first frame, or when
    // the frame's size changed.
    const std::vector<Rect>& update(const Framebuffer& frame);

private:
    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<RowSpan> rows_;            // the picture's row spans, when the frame had them
    std::vector<Rect> changed_;
};

} // namespace core
