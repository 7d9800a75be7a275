// The framebuffer's rows: recording drawing calls and writing out their
// pixels. Every frame draws the whole picture again, most of it as the
// frame before: a row whose drawn signature is the one it had when its
// pixels were last written already holds the pixels the recorded calls
// would write, so only the other rows are written, each by every call
// recorded since, in order.
#include "platform/frame_rows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace core::detail {

namespace {

// Beyond this many calls or text bytes in one frame, the pixels are written
// at once, so that a frame of very many calls needs no more memory.
constexpr std::size_t kMaxRecorded = 1 << 16;
constexpr std::size_t kMaxRecordedText = 1 << 20;

Framebuffer theFramebuffer;
std::vector<RecordedDraw> recorded;
std::string texts;
// The written signature of each row: its drawn one when its pixels were
// last written.
std::vector<std::uint64_t> written;
// Runs of rows to write: [first, second).
std::vector<std::pair<int, int>> rowsToWrite;
// Makes the signatures forgetRows hands out, each one new.
std::uint64_t forgotten = 0;

bool writtenKnown(const Framebuffer& fb) { return fb.rowsKnown() && written.size() == fb.drawn.size(); }

void write(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom) {
    switch (draw.kind) {
    case RecordedDraw::Fill: writeFill(fb, draw, top, bottom); break;
    case RecordedDraw::Image: writeImage(fb, draw, top, bottom); break;
    case RecordedDraw::Text: writeText(fb, draw, top, bottom); break;
    }
}

} // namespace

Framebuffer& unwrittenFramebuffer() { return theFramebuffer; }

std::string& recordedText() { return texts; }

void markDrawn(long long x0, long long y0, long long x1, long long y1, std::uint64_t call) {
    Framebuffer& fb = theFramebuffer;
    if (!fb.rowsKnown()) return;
    const int left = static_cast<int>(std::max<long long>(x0, 0));
    const int right = static_cast<int>(std::min<long long>(x1, fb.width));
    const int top = static_cast<int>(std::max<long long>(y0, 0));
    const int bottom = static_cast<int>(std::min<long long>(y1, fb.height));
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        RowSpan& row = fb.drawn[static_cast<std::size_t>(y)];
        row.left = std::min(row.left, left);
        row.right = std::max(row.right, right);
        // Cheaper than hashMix, as the call's hash is well mixed already;
        // the order of the calls counts.
        row.signature = (row.signature ^ call) * 0x9E3779B97F4A7C15ULL;
    }
}

void recordDraw(const RecordedDraw& draw) {
    Framebuffer& fb = theFramebuffer;
    if (draw.top >= draw.bottom) return;
    if (!writtenKnown(fb)) {
        // Nothing tells which rows are already right: every row is written.
        writeOut();
        write(fb, draw, draw.top, draw.bottom);
        if (draw.kind == RecordedDraw::Text) texts.clear();
        return;
    }
    recorded.push_back(draw);
    if (recorded.size() >= kMaxRecorded || texts.size() >= kMaxRecordedText) writeOut();
}

void writeOut() {
    if (recorded.empty()) return;
    Framebuffer& fb = theFramebuffer;
    rowsToWrite.clear();
    if (writtenKnown(fb)) {
        for (int y = 0; y < fb.height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y);
            if (fb.drawn[row].signature == written[row]) continue;
            written[row] = fb.drawn[row].signature;
            if (!rowsToWrite.empty() && rowsToWrite.back().second == y)
                rowsToWrite.back().second = y + 1;
            else
                rowsToWrite.emplace_back(y, y + 1);
        }
    } else {
        rowsToWrite.emplace_back(0, fb.height);
    }
    for (const RecordedDraw& draw : recorded) {
        for (const auto& rows : rowsToWrite) {
            if (rows.first >= draw.bottom) break;
            const int top = std::max(rows.first, draw.top);
            const int bottom = std::min(rows.second, draw.bottom);
            if (top < bottom) write(fb, draw, top, bottom);
        }
    }
    recorded.clear();
    texts.clear();
}

void dropRecorded() {
    recorded.clear();
    texts.clear();
    const Framebuffer& fb = theFramebuffer;
    written.resize(fb.drawn.size());
    for (std::size_t row = 0; row < fb.drawn.size(); ++row) written[row] = fb.drawn[row].signature;
}

} // namespace core::detail

namespace core {

Framebuffer& writtenFramebuffer() {
    detail::writeOut();
    return detail::theFramebuffer;
}

void forgetRows() {
    Framebuffer& fb = writtenFramebuffer();
    for (RowSpan& row : fb.drawn) {
        row.left = 0;
        row.right = fb.width;
        row.signature = detail::hashMix(detail::CallKind::Forgotten, ++detail::forgotten);
    }
    detail::dropRecorded();
}

} // namespace core
