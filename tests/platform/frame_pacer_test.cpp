// Frame deadlines: sleeping until each, or asked at each call back.
#include <gtest/gtest.h>

#include <random>

#include "platform/window/frame_pacer.h"

namespace {

constexpr std::int64_t second = 1000000000LL;

TEST(FramePacer, DeadlinesFollowTheFirstFrameExactly) {
    window::FramePacer pacer(60);
    const std::int64_t start = 5 * second;
    // Even the first frame waits a full period before the next one.
    EXPECT_EQ(pacer.deadlineAfter(start), start + 16666666);
    EXPECT_EQ(pacer.deadlineAfter(start + 16666666 + 300), start + 33333333);
    EXPECT_EQ(pacer.deadlineAfter(start + 33333333 + 500), start + 50000000);
    // Frame 60 is due one second after frame 0, with no drift from rounding.
    std::int64_t deadline = 0;
    for (int frame = 3; frame < 60; ++frame) deadline = pacer.deadlineAfter(start + frame * 16666666);
    EXPECT_EQ(deadline, start + second);
}

// Frame n is due n / rate seconds after frame 0, rounded down, for as long
// as a 64-bit count of nanoseconds lasts: at 60 Hz past the 9.2 billion
// frames (4.9 years) where n x 10^9 itself leaves 64 bits, and at 100 years.
TEST(FramePacer, FrameTimesHoldForYears) {
    const struct {
        int rate;
        std::int64_t frame;
        std::int64_t offset;
    } cases[] = {
        {60, 1LL, 16666666LL},
        {60, 59LL, 983333333LL},
        {60, 60LL, 1000000000LL},
        {60, 61LL, 1016666666LL},
        {7, 3LL, 428571428LL},
        {60, 9223372036LL, 153722867266666666LL},
        {60, 189216000007LL, 3153600000116666666LL},
        {144, 1099511627779LL, 7635497415131944444LL},
        {2147483647, 4611686018427387904LL, 2147483649000000000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window::FramePacer(c.rate).offsetOf(c.frame), c.offset) << c.frame << " at " << c.rate;
}

TEST(FramePacer, ALateFrameKeepsTheGrid) {
    window::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    // Frame 1, due at 16.7 ms, is shown at 30 ms: frame 2 is still due at
    // 33.3 ms, so the rate over a second stays 60.
    EXPECT_EQ(pacer.deadlineAfter(30000000), 33333333);
    // Frame 2 shown at 52 ms, after frame 3 was due (50 ms): no sleep at all.
    EXPECT_EQ(pacer.deadlineAfter(52000000), 52000000);
    EXPECT_EQ(pacer.deadlineAfter(53000000), 66666666);
}

TEST(FramePacer, AStallStartsANewScheduleInsteadOfRacing) {
    window::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(16666666);
    // Two seconds without a frame: the next frame waits a full period, and
    // the ones after it follow from there, not 120 frames in a rush.
    const std::int64_t late = 2 * second;
    EXPECT_EQ(pacer.deadlineAfter(late), late + 16666666);
    EXPECT_EQ(pacer.deadlineAfter(late + 16666666 + 100), late + 33333333);
}

TEST(FramePacer, RestartAfterAHold) {
    window::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(16666666);
    pacer.restart();
    // Even a frame shown within a few periods of its time starts afresh.
    EXPECT_EQ(pacer.deadlineAfter(40000000), 56666666);
}

TEST(FramePacer, NoRateMeansSixty) {
    window::FramePacer pacer(0);
    EXPECT_EQ(pacer.period(), 16666666);
    EXPECT_EQ(pacer.deadlineAfter(0), 16666666);
}

// Called back at the display's pace, the frames that are due come at 60 a
// second: every call of a 60 Hz display however its calls jitter, every
// other of a 120 Hz one, and so on for rates that are no multiple of 60.
TEST(FramePacer, CallsBackAtTheDisplaysPaceGiveSixtyFramesASecond) {
    struct Case {
        int displayRate;
        std::int64_t jitter;    // each call up to this early or late
    } cases[] = {{60, 0}, {60, 3000000}, {75, 0}, {120, 0}, {144, 500000}, {240, 0}};
    std::mt19937 random(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayRate);
        window::FramePacer pacer(60);
        int shown = 0;
        for (std::int64_t call = 0; call < 10 * c.displayRate; ++call) {
            std::int64_t now = call * second / c.displayRate;
            if (c.jitter > 0) now += static_cast<std::int64_t>(random() % (2 * c.jitter + 1)) - c.jitter;
            if (!pacer.due(now)) continue;
            ++shown;
            pacer.deadlineAfter(now);
        }
        EXPECT_EQ(shown, 600);
    }
}

TEST(FramePacer, DueFromAQuarterPeriodBeforeTheDeadline) {
    window::FramePacer pacer(60);
    EXPECT_TRUE(pacer.due(123)) << "the first frame";
    pacer.deadlineAfter(0);
    EXPECT_FALSE(pacer.due(16666666 - 4166666 - 1));
    EXPECT_TRUE(pacer.due(16666666 - 4166666));
    pacer.restart();
    EXPECT_TRUE(pacer.due(1)) << "after a restart";
}

} // namespace
