// Recorded drawing and the writing of its pixels. Every frame draws the
// whole picture again, most of it as the frame before: a row whose
// signature (core::RowSpan) is the one it had when its pixels were last
// written already holds the pixels the recorded calls would write, so only
// the other rows are drawn, each with every call recorded since, in order.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core.h"
#include "platform/internal.h"

namespace core::detail {

namespace {

// Beyond this many calls or text bytes in one frame, the pixels are written
// at once, so that a frame of very many calls needs no more memory.
constexpr std::size_t kMaxPending = 1 << 16;
constexpr std::size_t kMaxPendingText = 1 << 20;

std::vector<PendingDraw> pending;
std::string texts;
// The signature of each row when its pixels were last written.
std::vector<std::uint64_t> painted;
// Bands of rows to draw: [first, second).
std::vector<std::pair<int, int>> bands;
// Makes the signatures forgetRows hands out, each one new.
std::uint64_t forgotten = 0;

bool rowsKnown(const Framebuffer& fb) {
    return fb.height > 0 && fb.rows.size() == static_cast<std::size_t>(fb.height) &&
           painted.size() == fb.rows.size();
}

void paint(Framebuffer& fb, const PendingDraw& draw, int top, int bottom) {
    switch (draw.kind) {
    case PendingDraw::Fill: paintFill(fb, draw, top, bottom); break;
    case PendingDraw::Image: paintImage(fb, draw, top, bottom); break;
    case PendingDraw::Text: paintText(fb, draw, top, bottom); break;
    }
}

} // namespace

std::string& pendingText() { return texts; }

void queue(const PendingDraw& draw) {
    Framebuffer& fb = canvas();
    if (draw.top >= draw.bottom) return;
    if (!rowsKnown(fb)) {
        // Nothing tells which rows are already right: every row is drawn.
        settle();
        paint(fb, draw, draw.top, draw.bottom);
        if (draw.kind == PendingDraw::Text) texts.clear();
        return;
    }
    pending.push_back(draw);
    if (pending.size() >= kMaxPending || texts.size() >= kMaxPendingText) settle();
}

void settle() {
    if (pending.empty()) return;
    Framebuffer& fb = canvas();
    bands.clear();
    if (rowsKnown(fb)) {
        for (int y = 0; y < fb.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y);
            if (fb.rows[row].signature == painted[row]) continue;
            painted[row] = fb.rows[row].signature;
            if (!bands.empty() && bands.back().second == y)
                bands.back().second = y + 1;
            else
                bands.emplace_back(y, y + 1);
        }
    } else {
        bands.emplace_back(0, fb.height);
    }
    for (const PendingDraw& draw : pending) {
        for (const auto& band : bands) {
            if (band.first >= draw.bottom) break;
            const int top = std::max(band.first, draw.top);
            const int bottom = std::min(band.second, draw.bottom);
            if (top < bottom) paint(fb, draw, top, bottom);
        }
    }
    pending.clear();
    texts.clear();
}

void resetPending() {
    pending.clear();
    texts.clear();
    const Framebuffer& fb = canvas();
    painted.resize(fb.rows.size());
    for (std::size_t row = 0; row < fb.rows.size(); ++row) painted[row] = fb.rows[row].signature;
}

} // namespace core::detail

namespace core {

void forgetRows() {
    detail::settle();
    Framebuffer& fb = detail::canvas();
    for (RowSpan& row : fb.rows) {
        row.left = 0;
        row.right = fb.width;
        row.signature = detail::hashMix(0x466F72676F74ULL, ++detail::forgotten);
    }
    detail::resetPending();
}

} // namespace core
