// What the drawing, image and text files of the platform core share among
// themselves: the blend state, the draw-call record and pixel blending.
#pragma once

#include <cstdint>

#include "platform/core.h"

namespace core::detail {

// The blend state that SetBlendMode leaves: opacity 255 when not blending.
int blendAlpha();

// Appends the call to the draw-call record when one is kept.
bool tracing();
void record(const DrawCall& call);

// Images: forget them all (endCore) and the load settings (resetAll).
void freeImages();
void resetImageSettings();
// Text: opens the font files if not yet open (startCore); the default font
// files again (resetAll).
void readyFonts();
void resetText();

// One channel-wise mix of src over dst at opacity alpha (0..255).
inline std::uint32_t mix(std::uint32_t dst, std::uint32_t src, int alpha) {
    if (alpha >= 255) return src;
    if (alpha <= 0) return dst;
    std::uint32_t a = static_cast<std::uint32_t>(alpha);
    std::uint32_t b = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        std::uint32_t s = (src >> shift) & 0xFF;
        std::uint32_t d = (dst >> shift) & 0xFF;
        std::uint32_t v = s * a + d * b + 128;
        v = (v + (v >> 8)) >> 8;      // v / 255, rounded
        out |= v << shift;
    }
    return out;
}

} // namespace core::detail
