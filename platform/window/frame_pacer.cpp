// Frame pacing to absolute deadlines.
#include "platform/window/frame_pacer.h"

#include <algorithm>

namespace window {

FramePacer::FramePacer(int rate) : rate_(rate > 0 ? rate : 60) {}

std::int64_t FramePacer::deadlineAfter(std::int64_t now) {
    if (running_) {
        ++frames_;
        // Frame n of a schedule is due at base + n / rate; computed from the
        // base each time, the rounding of one period never accumulates.
        const std::int64_t due = base_ + offsetOf(frames_);
        if (now - due <= maxLateFrames * period()) {
            next_ = base_ + offsetOf(frames_ + 1);
            return std::max(next_, now);
        }
    }
    // A new schedule: this frame is frame 0, shown now.
    running_ = true;
    base_ = now;
    frames_ = 0;
    next_ = now + 1000000000LL / rate_;
    return next_;
}

} // namespace window
