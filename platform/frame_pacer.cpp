// Frame pacing to absolute deadlines and whole-factor placement.
#include "platform/frame_pacer.h"

#include <algorithm>

namespace pacing {

FramePacer::FramePacer(int rate) : rate_(rate > 0 ? rate : 60) {}

std::int64_t FramePacer::deadlineAfter(std::int64_t now) {
    if (running_) {
        ++frames_;
        // Frame n of a schedule is due at base + n / rate; computed from the
        // base each time, the rounding of one period never accumulates
        // (2^63 ns is about 292 years).
        const std::int64_t due = base_ + frames_ * 1000000000LL / rate_;
        if (now - due <= maxLateFrames * period()) {
            const std::int64_t next = base_ + (frames_ + 1) * 1000000000LL / rate_;
            return std::max(next, now);
        }
    }
    // A new schedule: this frame is frame 0, shown now.
    running_ = true;
    base_ = now;
    frames_ = 0;
    return now + 1000000000LL / rate_;
}

Placement placeDrawingArea(int areaWidth, int areaHeight, int windowWidth, int windowHeight) {
    Placement placement;
    if (areaWidth <= 0 || areaHeight <= 0) return placement;
    placement.scale = std::max(1, std::min(windowWidth / areaWidth, windowHeight / areaHeight));
    placement.left = (windowWidth - areaWidth * placement.scale) / 2;
    placement.top = (windowHeight - areaHeight * placement.scale) / 2;
    // A window smaller than the area shows its top-left part.
    placement.left = std::max(0, placement.left);
    placement.top = std::max(0, placement.top);
    return placement;
}

namespace {
int floorDiv(int value, int divisor) {
    int quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
    return quotient;
}
} // namespace

void windowToArea(const Placement& placement, int windowX, int windowY, int* x, int* y) {
    const int scale = placement.scale > 0 ? placement.scale : 1;
    *x = floorDiv(windowX - placement.left, scale);
    *y = floorDiv(windowY - placement.top, scale);
}

} // namespace pacing
