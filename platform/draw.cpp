// Rectangles and the blend mode, drawn into the framebuffer.
#include <algorithm>
#include <cstring>

#include "platform/core.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

int blendMode = 0;
int blendParam = 0;

// Fills the clipped span [x0, x1) of row y.
void fillSpan(core::Framebuffer& fb, int y, int x0, int x1, Colour colour, int alpha) {
    std::uint32_t* row = fb.pixels.data() + static_cast<std::size_t>(y) * fb.width;
    if (alpha >= 255) {
        // Black, the clear of every frame, goes through memset, which the C
        // library writes in the widest stores the processor has.
        if (colour == 0)
            std::memset(row + x0, 0, static_cast<std::size_t>(x1 - x0) * sizeof *row);
        else
            std::fill(row + x0, row + x1, colour);
    } else if (alpha > 0) {
        // core::detail::mix of every pixel with one colour and opacity: the
        // colour's share is worked out once, and the loop has no branch, so
        // the compiler can do several pixels at a time.
        const std::uint32_t a = static_cast<std::uint32_t>(alpha);
        const std::uint32_t b = 255 - a;
        const std::uint32_t redBlue = (colour & 0xFF00FF) * a + 0x800080;
        const std::uint32_t green = ((colour >> 8) & 0xFF) * a + 128;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t d = row[x];
            std::uint32_t rb = redBlue + (d & 0xFF00FF) * b;
            rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
            std::uint32_t g = green + ((d >> 8) & 0xFF) * b;
            g = (g + (g >> 8)) >> 8;
            row[x] = rb | (g << 8);
        }
    }
}

// Whether the rows [y0, y1) are all of one colour outside their spans and
// the columns [x0, x1) lie outside every one of those spans.
bool overClear(const core::Framebuffer& fb, int x0, int y0, int x1, int y1) {
    const Colour colour = fb.drawn[static_cast<std::size_t>(y0)].colour;
    for (int y = y0; y < y1; ++y) {
        const core::RowSpan& row = fb.drawn[static_cast<std::size_t>(y)];
        if (row.colour != colour || !(x1 <= row.left || row.right <= x0)) return false;
    }
    return true;
}

// Fills [left, right) x [top, bottom), clipped to the framebuffer.
void fillRect(int left, int top, int right, int bottom, Colour colour, int alpha) {
    core::Framebuffer& fb = core::detail::unwrittenFramebuffer();
    int x0 = std::max(left, 0), x1 = std::min(right, fb.width);
    int y0 = std::max(top, 0), y1 = std::min(bottom, fb.height);
    if (x0 >= x1 || y0 >= y1) return;
    if (alpha <= 0) return;
    core::detail::RecordedDraw draw;
    draw.kind = core::detail::RecordedDraw::Fill;
    draw.top = y0;
    draw.bottom = y1;
    draw.x = x0;
    draw.right = x1;
    draw.colour = colour;
    draw.alpha = alpha;
    const bool rowsKnown = fb.rowsKnown();
    if (alpha >= 255 && x0 == 0 && x1 == fb.width && rowsKnown) {
        // Whole rows in one colour (the clear of every frame): what was in
        // them before no longer counts.
        for (int y = y0; y < y1; ++y) {
            core::RowSpan& row = fb.drawn[static_cast<std::size_t>(y)];
            row = core::RowSpan{};
            row.colour = colour;
            row.signature = core::detail::hashMix(core::detail::CallKind::Clear, colour);
        }
    } else {
        if (alpha < 255 && rowsKnown && overClear(fb, x0, y0, x1, y1)) {
            // Every pixel under a translucent box (the message log's) is the
            // rows' one colour: each becomes the same mixed colour.
            draw.colour = core::detail::mix(fb.drawn[static_cast<std::size_t>(y0)].colour, colour, alpha);
            draw.alpha = 255;
        }
        using core::detail::hashMix;
        const std::uint64_t call =
            hashMix(hashMix(hashMix(core::detail::CallKind::Fill, static_cast<std::uint64_t>(x0)),
                            static_cast<std::uint64_t>(x1)),
                    colour | static_cast<std::uint64_t>(alpha) << 32);
        core::detail::markDrawn(x0, y0, x1, y1, call);
    }
    core::detail::recordDraw(draw);
}

} // namespace

namespace core::detail {

int blendAlpha() { return blendMode == 1 ? blendParam : 255; }

void writeFill(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom) {
    for (int y = top; y < bottom; ++y) fillSpan(fb, y, draw.x, draw.right, draw.colour, draw.alpha);
}

} // namespace core::detail

Colour MakeColour(int red, int green, int blue) {
    auto clamp = [](int v) { return static_cast<Colour>(std::clamp(v, 0, 255)); };
    return (clamp(red) << 16) | (clamp(green) << 8) | clamp(blue);
}

int SetBlendMode(int mode, int param) {
    core::detail::trace(core::DrawCall::BlendMode, [&](core::DrawCall& call) {
        call.flag = mode;
        call.flag2 = param;
    });
    // Unknown modes draw as no blending.
    blendMode = mode == 1 ? 1 : 0;
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

int DrawRectangle(int left, int top, int right, int bottom, Colour colour, int filled) {
    core::detail::trace(core::DrawCall::Rectangle, [&](core::DrawCall& call) {
        call.x1 = left;
        call.y1 = top;
        call.x2 = right;
        call.y2 = bottom;
        call.colour = colour;
        call.flag = filled;
    });
    // An empty or inverted rectangle covers no pixel.
    if (left >= right || top >= bottom) return 0;
    colour &= 0xFFFFFF;
    int alpha = core::detail::blendAlpha();
    if (filled) {
        fillRect(left, top, right, bottom, colour, alpha);
        return 0;
    }
    // The outline: every pixel of the border once, so blending is even.
    fillRect(left, top, right, top + 1, colour, alpha);
    if (bottom - 1 > top) fillRect(left, bottom - 1, right, bottom, colour, alpha);
    if (static_cast<long long>(bottom) - top > 2) {
        fillRect(left, top + 1, left + 1, bottom - 1, colour, alpha);
        if (right - 1 > left) fillRect(right - 1, top + 1, right, bottom - 1, colour, alpha);
    }
    return 0;
}
