// What the drawing, image and text files of the platform core share among
// themselves: the blend state, the draw-call record and pixel blending.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core.h"

namespace core::detail {

// The blend state that SetBlendMode leaves: opacity 255 when not blending.
int blendAlpha();

// Appends the call to the draw-call record when one is kept.
bool tracing();
void record(const DrawCall& call);

// Folds value into a running hash; the order of the values counts. Used
// to make the hash of one drawing call.
inline std::uint64_t hashMix(std::uint64_t hash, std::uint64_t value) {
    std::uint64_t z = hash ^ (value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Folds the hash of a call into a row's signature: cheaper than hashMix, as
// the call's hash is well mixed already; the order of the calls counts.
inline std::uint64_t foldCall(std::uint64_t signature, std::uint64_t call) {
    return (signature ^ call) * 0x9E3779B97F4A7C15ULL;
}

// Drawing is about to write pixels of [x0, x1) x [y0, y1) (clipped to the
// framebuffer here): widens those rows' spans and folds call, a hash of
// everything that decides what the drawing puts into a row, into their
// signatures. Every write into the framebuffer outside a whole-width opaque
// fill is announced so.
void touch(long long x0, long long y0, long long x1, long long y1, std::uint64_t call);

// The framebuffer as drawing writes it, without bringing its pixels up to
// date first (core::framebuffer does that).
Framebuffer& canvas();

// Drawing is recorded, and its pixels are written only when somebody looks
// at them (core::framebuffer): then only into the rows whose signature
// differs from the one they had when their pixels were last written. Rows
// that a frame draws as the one before keep their pixels untouched.
//
// One recorded drawing call, clipped to the framebuffer.
struct PendingDraw {
    enum Kind : std::uint8_t { Fill, Image, Text };
    Kind kind = Fill;
    bool transparent = false;   // image: skip transparent pixels
    bool mirror = false;        // image: flipped left to right
    int top = 0;                // the rows the call writes: [top, bottom)
    int bottom = 0;
    int x = 0;                  // fill: left column; image, text: position
    int y = 0;                  // image, text: position
    int right = 0;              // fill: right column, exclusive
    int srcX = 0;               // image: the part's source corner, width
    int srcY = 0;
    int width = 0;
    int from = 0;               // image: offsets along a row that land on the
    int to = 0;                 // screen; text: its bytes in pendingText()
    int image = 0;              // image: the handle
    Colour colour = 0;          // fill, text
    int alpha = 255;            // opacity
};
// Records a call whose rows have been announced with touch (or reset by a
// whole-row fill) already. Where the framebuffer carries no row signatures
// its pixels are written at once.
void queue(const PendingDraw& draw);
// The bytes of the texts recorded; a text call appends its own and names
// them in from/to.
std::string& pendingText();
// Writes the pixels of every recorded call into the rows that need them.
void settle();
// Drops what is recorded and takes the framebuffer's pixels as matching its
// row signatures (a new or emptied framebuffer).
void resetPending();
// Writes one recorded call's pixels into the rows [top, bottom) of the
// framebuffer, which lie inside the call's own; each kind's drawing file
// has its own.
void paintFill(Framebuffer& fb, const PendingDraw& draw, int top, int bottom);
void paintImage(Framebuffer& fb, const PendingDraw& draw, int top, int bottom);
void paintText(Framebuffer& fb, const PendingDraw& draw, int top, int bottom);

// Images: forget them all (endCore) and the load settings (resetAll).
void freeImages();
void resetImageSettings();

// One channel-wise mix of src over dst at opacity alpha (0..255).
inline std::uint32_t mix(std::uint32_t dst, std::uint32_t src, int alpha) {
    if (alpha >= 255) return src;
    if (alpha <= 0) return dst;
    std::uint32_t a = static_cast<std::uint32_t>(alpha);
    std::uint32_t b = 255 - a;
    // Red and blue side by side in two 16-bit lanes, green apart; each lane
    // is (s * a + d * b) / 255, rounded.
    std::uint32_t rb = (src & 0xFF00FF) * a + (dst & 0xFF00FF) * b + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    std::uint32_t g = ((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * b + 128;
    g = (g + (g >> 8)) >> 8;
    return rb | (g << 8);
}

} // namespace core::detail
