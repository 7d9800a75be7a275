// What a frame changes against the picture last shown (ShownFrame).
#include "platform/frame_rows.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

// Eight pixels at a time while they are equal, then one at a time.
constexpr int kChunk = 8;
bool sameChunk(const std::uint32_t* a, const std::uint32_t* b) {
    return std::memcmp(a, b, kChunk * sizeof *a) == 0;
}

// The first column of [from, to) where the two rows differ; to when none.
int firstDifference(const std::uint32_t* now, const std::uint32_t* was, int from, int to) {
    int x = from;
    while (to - x >= kChunk && sameChunk(now + x, was + x)) x += kChunk;
    while (x < to && now[x] == was[x]) ++x;
    return x;
}

// One past the last column of [from, to) where the rows differ; the rows
// differ at from.
int endOfDifferences(const std::uint32_t* now, const std::uint32_t* was, int from, int to) {
    int x = to;
    while (x - from >= kChunk && sameChunk(now + x - kChunk, was + x - kChunk)) x -= kChunk;
    while (now[x - 1] == was[x - 1]) --x;
    return x;
}

} // namespace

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
    const bool rowsKnown = frame.rowsKnown();
    if (!valid_ || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(frame.pixels.begin(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(area));
        shown_ = rowsKnown ? frame.drawn : std::vector<RowSpan>{};
        valid_ = true;
        changed_.push_back(Rect{0, 0, width, height});
        return changed_;
    }

    // Both pictures' rows known: where a row is of the same colour in both
    // outside their spans, only the columns of the two spans can differ.
    const bool compareRows = rowsKnown && shown_.size() == frame.drawn.size();
    Rect band;
    bool open = false;
    int lastChanged = 0;
    for (int y = 0; y < height; ++y) {
        int from = 0;
        int to = width;
        if (compareRows) {
            const RowSpan& now = frame.drawn[static_cast<std::size_t>(y)];
            RowSpan& was = shown_[static_cast<std::size_t>(y)];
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
        const int left = firstDifference(now, was, from, to);
        if (left == to) continue;
        const int right = endOfDifferences(now, was, left, to);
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
    // The rows of this picture for the next comparison, or none known.
    if (!compareRows) shown_ = rowsKnown ? frame.drawn : std::vector<RowSpan>{};
    return changed_;
}

} // namespace core
