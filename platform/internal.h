// What the drawing, image and text files of the platform core share among
// themselves besides the frame rows (platform/frame_rows.h): the blend
// state, the trace of calls that tests keep, and pixel blending.
#pragma once

#include <cstdint>

#include "platform/core.h"
#include "platform/frame_rows.h"

namespace core::detail {

// The blend state that SetBlendMode leaves: opacity 255 when not blending.
int blendAlpha();

// The trace of calls that a test keeps (setDrawTrace).
bool tracing();
void appendTrace(const DrawCall& call);
// Appends a call of this kind to the trace when one is kept; arguments
// sets the call's arguments, and is called only then.
template <class Arguments>
void trace(DrawCall::Kind kind, Arguments arguments) {
    if (!tracing()) return;
    DrawCall call;
    call.kind = kind;
    arguments(call);
    appendTrace(call);
}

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
