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
    const bool spans = frame.rows.size() == static_cast<std::size_t>(height);
    if (!valid_ || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(area));
        rows_ = spans ? frame.rows : std::vector<RowSpan>{};
        valid_ = true;
        changed_.push_back(Rect{0, 0, width, height});
        return changed_;
    }

    // Both pictures' spans known: where a row is of the same colour in both
    // outside their spans, only the columns of the two spans can differ.
    const bool compareSpans = spans && rows_.size() == frame.rows.size();
    Rect band;
    bool open = false;
    int lastChanged = 0;
    for (int y = 0; y < height; ++y) {
        int from = 0;
        int to = width;
        if (compareSpans) {
            const RowSpan& now = frame.rows[static_cast<std::size_t>(y)];
            RowSpan& was = rows_[static_cast<std::size_t>(y)];
            // The same drawing since the same fill: the same pixels.
            if (now.signature == was.signature && now.colour == was.colour) continue;
            if (now.colour == was.colour) {
                from = std::max(0, std::min(now.left, was.left));
                to = std::min(width, std::max(now.right, was.right));
            }
            was = now;
            if (from >= to) continue;
        }
        const std::uint32_t* now = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint32_t* was = pixels_.data() + static_cast<std::size_t>(y) * width;
        if (std::memcmp(now + from, was + from, static_cast<std::size_t>(to - from) * sizeof(std::uint32_t)) == 0)
            continue;
        // The columns differ somewhere, so both scans stop inside them.
        int left = from;
        while (now[left] == was[left]) ++left;
        int right = to;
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
    // Spans of this picture for the next comparison, or none known.
    if (!compareSpans) rows_ = spans ? frame.rows : std::vector<RowSpan>{};
    return changed_;
}

} // namespace core
