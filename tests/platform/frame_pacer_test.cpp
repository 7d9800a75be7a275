// Frame deadlines and the placement of the drawing area in the window.
#include <gtest/gtest.h>

#include "platform/frame_pacer.h"

namespace {

constexpr std::int64_t second = 1000000000LL;

TEST(FramePacer, DeadlinesFollowTheFirstFrameExactly) {
    pacing::FramePacer pacer(60);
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

TEST(FramePacer, ALateFrameKeepsTheGrid) {
    pacing::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    // Frame 1, due at 16.7 ms, is shown at 30 ms: frame 2 is still due at
    // 33.3 ms, so the rate over a second stays 60.
    EXPECT_EQ(pacer.deadlineAfter(30000000), 33333333);
    // Frame 2 shown at 52 ms, after frame 3 was due (50 ms): no sleep at all.
    EXPECT_EQ(pacer.deadlineAfter(52000000), 52000000);
    EXPECT_EQ(pacer.deadlineAfter(53000000), 66666666);
}

TEST(FramePacer, AStallStartsANewScheduleInsteadOfRacing) {
    pacing::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(16666666);
    // Two seconds without a frame: the next frame waits a full period, and
    // the ones after it follow from there, not 120 frames in a rush.
    const std::int64_t late = 2 * second;
    EXPECT_EQ(pacer.deadlineAfter(late), late + 16666666);
    EXPECT_EQ(pacer.deadlineAfter(late + 16666666 + 100), late + 33333333);
}

TEST(FramePacer, RestartAfterAHold) {
    pacing::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(16666666);
    pacer.restart();
    // Even a frame shown within a few periods of its time starts afresh.
    EXPECT_EQ(pacer.deadlineAfter(40000000), 56666666);
}

TEST(FramePacer, NoRateMeansSixty) {
    pacing::FramePacer pacer(0);
    EXPECT_EQ(pacer.period(), 16666666);
    EXPECT_EQ(pacer.deadlineAfter(0), 16666666);
}

TEST(Placement, WholeFactorsCentred) {
    struct Case {
        int windowWidth, windowHeight, scale, left, top;
    } cases[] = {
        {400, 300, 1, 0, 0},
        {799, 599, 1, 199, 149},   // not yet room for twice the size
        {800, 600, 2, 0, 0},
        {1000, 600, 2, 100, 0},
        {1920, 1080, 3, 360, 90},
        {300, 200, 1, 0, 0},       // smaller than the area: its top-left part
    };
    for (const Case& c : cases) {
        const pacing::Placement placement = pacing::placeDrawingArea(400, 300, c.windowWidth, c.windowHeight);
        EXPECT_EQ(placement.scale, c.scale) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.left, c.left) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.top, c.top) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Placement, WindowPixelsMapBackToTheArea) {
    const pacing::Placement placement = pacing::placeDrawingArea(400, 300, 1000, 600);   // scale 2, left 100
    int x = 0;
    int y = 0;
    pacing::windowToArea(placement, 100, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    pacing::windowToArea(placement, 837, 517, &x, &y);
    EXPECT_EQ(x, 368);
    EXPECT_EQ(y, 258);
    pacing::windowToArea(placement, 899, 599, &x, &y);
    EXPECT_EQ(x, 399);
    EXPECT_EQ(y, 299);
    // The bar left of the picture is left of column 0, never column 0 itself.
    pacing::windowToArea(placement, 99, 10, &x, &y);
    EXPECT_EQ(x, -1);
    pacing::windowToArea(placement, 900, 10, &x, &y);
    EXPECT_EQ(x, 400);
}

} // namespace
