// What a frame changes against the picture last shown.
#include "platform/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace core {

const std::vector<Rect>& ShownFrame::update(const Framebuffer& frame) {
    changed_.clear();
    const int width = frame.width;
    const int height = frame.height;
    const std::size_t area = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0);
    if (width <= 0 || height <= 0 || frame.pixels.size() < area) {
        // No picture to show.
        valid_ = false;
        return changed_;
    }
    if (!valid_ || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(area));
        valid_ = true;
        changed_.push_back(Rect{0, 0, width, height});
        return changed_;
    }

    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    Rect band;
    bool open = false;
    int lastChanged = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* now = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint32_t* was = pixels_.data() + static_cast<std::size_t>(y) * width;
        if (std::memcmp(now, was, rowBytes) == 0) continue;
        // The row differs somewhere, so both scans stop inside it.
        int left = 0;
        while (now[left] == was[left]) ++left;
        int right = width;
        while (now[right - 1] == was[right - 1]) --right;
        std::memcpy(was + left, now + left, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));

        if (open && y - lastChanged - 1 < mergeGap) {
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
            band.bottom = y + 1;
        } else {
            if (open) changed_.push_back(band);
            band = Rect{left, y, right, y + 1};
            open = true;
        }
        lastChanged = y;
    }
    if (open) changed_.push_back(band);
    return changed_;
}

} // namespace core
