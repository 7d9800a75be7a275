// Shift-JIS text drawn from the compiled-in glyph table of the 10-dot M+
// bitmap faces (platform/glyph_table.h): single bytes half width, 5 px
// apart, double-byte characters full width, 10 px apart.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core.h"
#include "platform/glyph_table.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

constexpr int kHalfAdvance = kTextByteWidth;       // a single-byte character
constexpr int kFullAdvance = 2 * kTextByteWidth;   // a double-byte character

// The first byte of a key's glyph in glyphBits, -1 when it draws nothing.
long glyphOf(unsigned key) {
    long n = glyphtable::entryOf(glyphtable::glyphRows, key);
    return n < 0 ? -1 : n * glyphtable::kGlyphBytes;
}

// Eight bytes of the table, the first the lowest.
std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// The cell position of each bit of a glyph.
struct CellPosition {
    std::uint8_t dx[glyphtable::kGlyphBits];
    std::uint8_t dy[glyphtable::kGlyphBits];
    constexpr CellPosition() : dx(), dy() {
        for (int i = 0; i < glyphtable::kGlyphBits; ++i) {
            dx[i] = static_cast<std::uint8_t>(i % glyphtable::kCellWidth);
            dy[i] = static_cast<std::uint8_t>(i / glyphtable::kCellWidth);
        }
    }
};
constexpr CellPosition kCellPositions;

// The bits [from, to) of a glyph's bits base..base + 63, as a word.
constexpr std::uint64_t bitRange(int from, int to, int base) {
    const int low = std::clamp(from - base, 0, 64);
    const int high = std::clamp(to - base, 0, 64);
    if (low >= high) return 0;
    const std::uint64_t below = high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1;
    return below & ~((std::uint64_t{1} << low) - 1);
}

// Calls lit(i) for each lit bit i of the glyph at byte offset that lies in
// the cell rows [firstRow, endRow), in order.
template <class Lit>
void forEachBitOfRows(long offset, int firstRow, int endRow, Lit lit) {
    const std::uint8_t* at = glyphtable::glyphBits + offset;
    const int from = firstRow * glyphtable::kCellWidth;
    const int to = std::min(endRow * glyphtable::kCellWidth, glyphtable::kGlyphBits);
    const std::uint64_t words[2] = {load64(at) & bitRange(from, to, 0), load64(at + 8) & bitRange(from, to, 64)};
    for (int w = 0; w < 2; ++w)
        for (std::uint64_t bits = words[w]; bits; bits &= bits - 1)
            lit(static_cast<unsigned>(__builtin_ctzll(bits)) + 64u * w);
}

// The place of each bit of a glyph in rows width pixels long, from the
// cell's top-left pixel; worked out again when the width changes.
const long long* bitOffsets(long long width) {
    static long long offsets[glyphtable::kGlyphBits];
    static long long offsetsWidth = -1;
    if (offsetsWidth != width) {
        for (int i = 0; i < glyphtable::kGlyphBits; ++i)
            offsets[i] = kCellPositions.dy[i] * width + kCellPositions.dx[i];
        offsetsWidth = width;
    }
    return offsets;
}

// Calls visit(key, advance) for each character of the first len bytes; a
// lead byte with no trail inside them is a blank half-width cell (key 0).
template <class Visit>
void forEachChar(const unsigned char* s, std::size_t len, Visit visit) {
    std::size_t i = 0;
    while (i < len) {
        unsigned char c = s[i];
        if (IsShiftJisLeadByte(c)) {
            if (i + 1 < len) {
                visit(static_cast<unsigned>(c << 8 | s[i + 1]), kFullAdvance);
                i += 2;
            } else {
                visit(0u, kHalfAdvance);
                i += 1;
            }
        } else {
            visit(static_cast<unsigned>(c), kHalfAdvance);
            i += 1;
        }
    }
}

// Whether a glyph cell with its left edge at pen can reach a framebuffer
// width pixels wide.
bool visible(long long pen, int width) { return pen > -kFullAdvance * 2 && pen < width + kFullAdvance; }

void drawText(int x, int y, const char* text, std::size_t len, Colour colour) {
    core::detail::trace(core::DrawCall::Text, [&](core::DrawCall& call) {
        call.x1 = x;
        call.y1 = y;
        call.colour = colour;
        call.text.assign(text, len);
    });
    core::Framebuffer& fb = core::detail::unwrittenFramebuffer();
    int opacity = core::detail::blendAlpha();
    if (fb.pixels.empty() || opacity <= 0) return;
    colour &= 0xFFFFFF;
    long long pen = x;
    // The columns of the glyph cells drawn, announced once for the line, and
    // the bytes of the characters from the first drawn to the last.
    long long drawnLeft = std::numeric_limits<long long>::max();
    long long drawnRight = 0;
    std::size_t at = 0;
    std::size_t firstByte = 0;
    std::size_t endByte = 0;
    forEachChar(reinterpret_cast<const unsigned char*>(text), len, [&](unsigned key, int advance) {
        const std::size_t bytes = advance == kFullAdvance ? 2 : 1;
        if (key != 0 && visible(pen, fb.width) && glyphOf(key) >= 0) {
            if (drawnLeft > pen) {
                drawnLeft = pen;
                firstByte = at;
            }
            drawnRight = pen + glyphtable::kCellWidth;
            endByte = at + bytes;
        }
        at += bytes;
        pen += advance;
    });
    if (drawnLeft >= drawnRight) return;
    const long long top = std::max<long long>(y, 0);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + glyphtable::kCellHeight, fb.height);
    if (top >= bottom) return;
    using core::detail::hashMix;
    std::uint64_t call = hashMix(hashMix(hashMix(core::detail::CallKind::Text, static_cast<std::uint64_t>(x)), static_cast<std::uint64_t>(y)),
                                 colour | static_cast<std::uint64_t>(opacity) << 32);
    // The text eight bytes at a time, its length last.
    for (std::size_t i = 0; i < len; i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text + i, std::min<std::size_t>(8, len - i));
        call = hashMix(call, chunk);
    }
    call = hashMix(call, len);
    core::detail::markDrawn(drawnLeft, y, drawnRight, static_cast<long long>(y) + glyphtable::kCellHeight, call);

    // Only the characters that reach the framebuffer are kept, from the
    // first one's place: a few hundred bytes, however long the text.
    std::string& texts = core::detail::recordedText();
    core::detail::RecordedDraw draw;
    draw.kind = core::detail::RecordedDraw::Text;
    draw.top = static_cast<int>(top);
    draw.bottom = static_cast<int>(bottom);
    draw.x = static_cast<int>(drawnLeft);
    draw.y = y;
    draw.colour = colour;
    draw.alpha = opacity;
    draw.from = static_cast<int>(texts.size());
    texts.append(text + firstByte, endByte - firstByte);
    draw.to = static_cast<int>(texts.size());
    core::detail::recordDraw(draw);
}

// The length of the longest prefix of text[0, len) that ends on a character
// boundary.
std::size_t wholeCharacters(const char* text, std::size_t len) {
    std::size_t i = 0;
    while (i < len) {
        if (IsShiftJisLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= len) break;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

} // namespace

void core::detail::writeText(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom) {
    const std::string& texts = recordedText();
    const unsigned char* text = reinterpret_cast<const unsigned char*>(texts.data()) + draw.from;
    const std::size_t len = static_cast<std::size_t>(draw.to - draw.from);
    const int opacity = draw.alpha;
    const Colour colour = draw.colour;
    const long long y = draw.y;
    // The cell rows that fall into the rows written.
    const int firstRow = static_cast<int>(std::max<long long>(top - y, 0));
    const int endRow = static_cast<int>(std::min<long long>(bottom - y, glyphtable::kCellHeight));
    std::uint32_t* const pixels = fb.pixels.data();
    const long long* const offsets = bitOffsets(fb.width);
    long long pen = draw.x;
    forEachChar(text, len, [&](unsigned key, int advance) {
        if (key != 0 && visible(pen, fb.width)) {
            const long glyph = glyphOf(key);
            if (glyph >= 0) {
                // Where the cell's top-left pixel is, or would be.
                const long long origin = y * fb.width + pen;
                if (pen >= 0 && pen + glyphtable::kCellWidth <= fb.width) {
                    // The usual case: the whole width of the cell on the screen.
                    if (opacity >= 255) {
                        forEachBitOfRows(glyph, firstRow, endRow,
                                         [&](unsigned i) { pixels[origin + offsets[i]] = colour; });
                    } else {
                        forEachBitOfRows(glyph, firstRow, endRow, [&](unsigned i) {
                            std::uint32_t& d = pixels[origin + offsets[i]];
                            d = core::detail::mix(d, colour, opacity);
                        });
                    }
                } else {
                    forEachBitOfRows(glyph, firstRow, endRow, [&](unsigned i) {
                        const long long px = pen + kCellPositions.dx[i];
                        if (px < 0 || px >= fb.width) return;
                        std::uint32_t& d = pixels[origin + offsets[i]];
                        d = core::detail::mix(d, colour, opacity);
                    });
                }
            }
        }
        pen += advance;
    });
}

void core::drawTextOnto(Framebuffer& fb, int x, int y, const std::string& text, Colour colour, int scale) {
    if (scale < 1 || fb.pixels.size() < static_cast<std::size_t>(fb.width) * fb.height) return;
    colour &= 0xFFFFFF;
    long long pen = x;
    forEachChar(reinterpret_cast<const unsigned char*>(text.data()), text.size(), [&](unsigned key, int advance) {
        const long glyph = key != 0 ? glyphOf(key) : -1;
        if (glyph >= 0) {
            forEachBitOfRows(glyph, 0, glyphtable::kCellHeight, [&](unsigned i) {
                // Each lit bit of the cell, a square of scale x scale pixels.
                const long long left = pen + static_cast<long long>(kCellPositions.dx[i]) * scale;
                const long long top = y + static_cast<long long>(kCellPositions.dy[i]) * scale;
                for (long long py = std::max<long long>(top, 0); py < std::min<long long>(top + scale, fb.height); ++py)
                    for (long long px = std::max<long long>(left, 0); px < std::min<long long>(left + scale, fb.width);
                         ++px)
                        fb.pixels[static_cast<std::size_t>(py * fb.width + px)] = colour;
            });
        }
        pen += static_cast<long long>(advance) * scale;
    });
}

int DrawTextAt(int x, int y, const char* text, Colour colour, Colour /*edgeColour*/) {
    if (!text) return 0;
    drawText(x, y, text, std::strlen(text), colour);
    return 0;
}

int DrawFormattedText(int x, int y, Colour colour, const char* format, ...) {
    if (!format) return 0;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return 0;
    std::size_t len = std::strlen(buffer);
    // Cut short: never end inside a double-byte character.
    if (static_cast<std::size_t>(n) >= sizeof buffer) len = wholeCharacters(buffer, len);
    drawText(x, y, buffer, len, colour);
    return 0;
}

int MeasureTextWidth(const char* text, int length, int /*flag*/) {
    if (!text || length <= 0) return 0;
    std::size_t len = strnlen(text, static_cast<std::size_t>(length));
    int width = 0;
    forEachChar(reinterpret_cast<const unsigned char*>(text), len,
                [&](unsigned, int advance) { width += advance; });
    return width;
}
