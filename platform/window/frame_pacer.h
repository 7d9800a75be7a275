// Frame pacing to absolute deadlines. Pure arithmetic on times, so it can
// be checked without a window or a clock.
#pragma once

#include <cstdint>

namespace window {

// Deadlines of a steady frame rate, counted from a base time so that the
// rounding of one period never accumulates. Times are nanoseconds of a
// monotonic clock.
class FramePacer {
public:
    FramePacer() = default;
    // rate: frames per second; a rate of 0 or less means 60.
    explicit FramePacer(int rate);

    // Called once per presented frame, with the time just after the frame
    // was shown. Returns the time until which the caller sleeps: when the
    // next frame is due (now itself when that has passed). The first frame,
    // the first after restart(), and any frame shown more than a few
    // periods after it was due start a new schedule at now instead of
    // racing through the missed frames.
    std::int64_t deadlineAfter(std::int64_t now);

    // For a loop that is called back at the display's pace instead of
    // sleeping (a browser's animation frames): whether a frame is due at
    // now, which is so before the first frame and after restart(). A call
    // less than a quarter of a period before the deadline counts as on
    // time, so that a display of this rate, whose calls jitter around the
    // deadlines, misses none; the calls of a faster display in between are
    // not due. The frames then shown are passed to deadlineAfter as usual.
    bool due(std::int64_t now) const { return !running_ || now >= next_ - period() / 4; }

    // The next frame starts a new schedule (after a hold, say).
    void restart() { running_ = false; }

    std::int64_t period() const { return 1000000000LL / rate_; }

    // When frame n of a schedule is due after the frame that started it:
    // n / rate seconds, rounded down to the nanosecond. Worked out in whole
    // seconds and the frames of the last one, so that it holds for any n
    // whose time a 64-bit count of nanoseconds holds (about 292 years).
    std::int64_t offsetOf(std::int64_t frame) const {
        return frame / rate_ * 1000000000LL + frame % rate_ * 1000000000LL / rate_;
    }

private:
    static constexpr int maxLateFrames = 3;

    int rate_ = 60;
    bool running_ = false;
    std::int64_t base_ = 0;      // time of the frame that started the schedule
    std::int64_t frames_ = 0;    // frames shown since that frame
    std::int64_t next_ = 0;      // when the next frame is due
};

} // namespace window
