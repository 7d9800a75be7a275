// Frame pacing to absolute deadlines, and the whole-factor scaling of the
// drawing area into the window. Pure arithmetic on times and sizes, so it
// can be checked without a window or a clock.
#pragma once

#include <cstdint>

namespace pacing {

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

    // The next frame starts a new schedule (after a hold, say).
    void restart() { running_ = false; }

    std::int64_t period() const { return 1000000000LL / rate_; }

private:
    static constexpr int maxLateFrames = 3;

    int rate_ = 60;
    bool running_ = false;
    std::int64_t base_ = 0;      // time of the frame that started the schedule
    std::int64_t frames_ = 0;    // frames shown since that frame
};

// Where the drawing area lands in a window: scaled by the largest whole
// factor that fits (at least 1) and centred.
struct Placement {
    int scale = 1;
    int left = 0;               // window pixel of drawing-area column 0
    int top = 0;                // window pixel of drawing-area row 0
};
Placement placeDrawingArea(int areaWidth, int areaHeight, int windowWidth, int windowHeight);

// A window pixel mapped back to drawing-area pixels (floor division, so the
// border left of the picture maps to negative columns).
void windowToArea(const Placement& placement, int windowX, int windowY, int* x, int* y);

} // namespace pacing
