// Frame deadlines and the placement of the drawing area in the window.
#include <gtest/gtest.h>

#include "platform/sdl/frame_pacer.h"

namespace {

constexpr std::int64_t second = 1000000000LL;

TEST(FramePacer, DeadlinesFollowTheFirstFrameExactly) {
    sdl::FramePacer pacer(60);
    const std::int64_t start = 5 * second;
    EXPECT_EQ(pacer.deadlineAfter(start), start);   // first frame: no wait
    // Frames shown early wait for their own deadline on the 1/60 s grid.
    EXPECT_EQ(pacer.deadlineAfter(start + 1000), start + 16666666);
    EXPECT_EQ(pacer.deadlineAfter(start + 16666666 + 500), start + 33333333);
    // Frame 60 is due one second after frame 0, with no drift from rounding.
    std::int64_t deadline = 0;
    for (int frame = 3; frame <= 60; ++frame) deadline = pacer.deadlineAfter(start + (frame - 1) * 16666666);
    EXPECT_EQ(deadline, start + second);
}

TEST(FramePacer, ASlightlyLateFrameKeepsTheGrid) {
    sdl::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    // Frame 1 is shown after its deadline: no sleep, and frame 2 is still
    // due at 2/60 s, so the rate over a second stays 60.
    EXPECT_EQ(pacer.deadlineAfter(20000000), 20000000);
    EXPECT_EQ(pacer.deadlineAfter(21000000), 33333333);
}

TEST(FramePacer, AStallStartsANewScheduleInsteadOfRacing) {
    sdl::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(1000);
    // Two seconds without a frame: the next frame is shown at once and the
    // one after it a full period later, not 120 frames in a rush.
    const std::int64_t late = 2 * second + 16666666;
    EXPECT_EQ(pacer.deadlineAfter(late), late);
    EXPECT_EQ(pacer.deadlineAfter(late + 100), late + 16666666);
}

TEST(FramePacer, RestartAfterAHold) {
    sdl::FramePacer pacer(60);
    pacer.deadlineAfter(0);
    pacer.deadlineAfter(100);
    pacer.restart();
    // Even a frame that is not late by more than a few periods starts afresh.
    EXPECT_EQ(pacer.deadlineAfter(40000000), 40000000);
    EXPECT_EQ(pacer.deadlineAfter(40000100), 56666666);
}

TEST(FramePacer, NoRateMeansSixty) {
    sdl::FramePacer pacer(0);
    EXPECT_EQ(pacer.period(), 16666666);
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
        const sdl::Placement placement = sdl::placeDrawingArea(400, 300, c.windowWidth, c.windowHeight);
        EXPECT_EQ(placement.scale, c.scale) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.left, c.left) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(placement.top, c.top) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Placement, WindowPixelsMapBackToTheArea) {
    const sdl::Placement placement = sdl::placeDrawingArea(400, 300, 1000, 600);   // scale 2, left 100
    int x = 0;
    int y = 0;
    sdl::windowToArea(placement, 100, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    sdl::windowToArea(placement, 837, 517, &x, &y);
    EXPECT_EQ(x, 368);
    EXPECT_EQ(y, 258);
    sdl::windowToArea(placement, 899, 599, &x, &y);
    EXPECT_EQ(x, 399);
    EXPECT_EQ(y, 299);
    // The bar left of the picture is left of column 0, never column 0 itself.
    sdl::windowToArea(placement, 99, 10, &x, &y);
    EXPECT_EQ(x, -1);
    sdl::windowToArea(placement, 900, 10, &x, &y);
    EXPECT_EQ(x, 400);
}

} // namespace
