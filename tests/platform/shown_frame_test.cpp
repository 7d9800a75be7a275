// What a frame changes against the picture last shown: the rectangles a
// window backend sends to the screen, on random frames.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/frame_rows.h"
#include "tests/platform/platform_test.h"

namespace {

using core::Framebuffer;
using core::Rect;
using core::ShownFrame;
using qmtest::copyRects;
using qmtest::frameOf;
using qmtest::put;

// Each update both compares the frame with the picture kept and keeps the new one, so a second
// call with the same frame returns no rectangles.
TEST(ShownFrame, TheFirstFrameAfterInvalidateAndAfterAResizeIsWhole) {
    ShownFrame shown;
    Framebuffer frame = frameOf(40, 30, 7);
    EXPECT_EQ(shown.update(frame), (std::vector<Rect>{{0, 0, 40, 30}}));
    EXPECT_TRUE(shown.update(frame).empty()) << "an unchanged frame sends nothing";
    shown.invalidate();
    EXPECT_EQ(shown.update(frame), (std::vector<Rect>{{0, 0, 40, 30}}));
    EXPECT_TRUE(shown.update(frame).empty());
    // Same colour as before and no invalidate() call, so only the change of width from 40 to 50
    // can make the result whole.
    Framebuffer larger = frameOf(50, 30, 7);
    EXPECT_EQ(shown.update(larger), (std::vector<Rect>{{0, 0, 50, 30}}));
    EXPECT_TRUE(shown.update(larger).empty());
}

// The 4 x 3 frame is all zero, yet it is sent whole: with no picture kept there is nothing to
// compare it with.
TEST(ShownFrame, NoPictureSendsNothingAndTheNextIsWhole) {
    ShownFrame shown;
    Framebuffer empty;
    EXPECT_TRUE(shown.update(empty).empty());
    EXPECT_FALSE(shown.valid());
    Framebuffer frame = frameOf(4, 3);
    EXPECT_EQ(shown.update(frame), (std::vector<Rect>{{0, 0, 4, 3}}));
}

// Right and bottom are exclusive, so the changed pixel (5, 7) is expected as {5, 7, 6, 8}.
struct BandCase {
    const char* name;
    std::vector<std::pair<int, int>> pixels;  // (x, y) changed
    std::vector<Rect> expected;
};

// Changes within one row always give one rectangle: columns 3 and 30 become 3 to 31. Rows 10 and
// 10 + gap join into one band over the columns of both, while rows 10 and 11 + gap stay apart,
// each with its own columns.
TEST(ShownFrame, BandsSpanTheChangedColumnsAndMergeAcrossSmallGaps) {
    // put() checks no bounds, so row 11 + gap has to fit in the 60 rows used below: the gap can be
    // at most 48.
    constexpr int gap = ShownFrame::mergeGap;
    const BandCase cases[] = {
        {"one pixel", {{5, 7}}, {{5, 7, 6, 8}}},
        {"corners of the area", {{0, 0}, {39, 59}}, {{0, 0, 1, 1}, {39, 59, 40, 60}}},
        {"one row, two places", {{3, 10}, {30, 10}}, {{3, 10, 31, 11}}},
        {"rows just close enough", {{2, 10}, {20, 10 + gap}}, {{2, 10, 21, 11 + gap}}},
        {"rows just too far apart", {{2, 10}, {20, 11 + gap}}, {{2, 10, 3, 11}, {20, 11 + gap, 21, 12 + gap}}},
        {"a last row", {{39, 59}}, {{39, 59, 40, 60}}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownFrame shown;
        Framebuffer frame = frameOf(40, 60);
        // Takes the blank frame as the picture shown; without this call the next update would
        // return the whole area.
        shown.update(frame);
        for (auto [x, y] : c.pixels) put(frame, x, y, 0xFFFFFF);
        EXPECT_EQ(shown.update(frame), c.expected);
        // A pixel put back as it was is a change again.
        for (auto [x, y] : c.pixels) put(frame, x, y, 0);
        EXPECT_EQ(shown.update(frame), c.expected);
        EXPECT_TRUE(shown.update(frame).empty());
    }
}

// Over a long run of random frames, copying just the rectangles keeps a
// screen equal to every frame, the rectangles lie inside the area, top to
// bottom without overlap, and every one holds a change in its first and
// last rows.
TEST(ShownFrame, CopyingTheRectanglesKeepsTheScreenEqualToEveryFrame) {
    // The fixed seed gives the same frames on every run, so a failing step can be reproduced.
    std::mt19937 random(20261220);
    constexpr int width = 64;
    constexpr int height = 48;
    ShownFrame shown;
    Framebuffer frame = frameOf(width, height);
    // Frames hold only the colours 0 to 2, so a pixel never copied to this screen shows up as a
    // difference.
    Framebuffer screen = frameOf(width, height, 0xABCDEF);
    Framebuffer previous = frame;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        // Zero changes is a possible draw, which gives frames equal to the one before.
        const int changes = static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            // Small rectangles, and now and then a single pixel.
            const int x = static_cast<int>(random() % width);
            const int y = static_cast<int>(random() % height);
            const int w = 1 + static_cast<int>(random() % 8);
            const int h = 1 + static_cast<int>(random() % 4);
            // With three colours a rectangle often repaints what is already there, so it may
            // change only some of its pixels or none.
            const std::uint32_t colour = random() % 3;
            for (int yy = y; yy < std::min(height, y + h); ++yy)
                for (int xx = x; xx < std::min(width, x + w); ++xx) put(frame, xx, yy, colour);
        }
        if (step % 500 == 250) shown.invalidate();
        const std::vector<Rect> rects = shown.update(frame);
        copyRects(frame, rects, screen);
        ASSERT_EQ(screen.pixels, frame.pixels);
        if (step % 500 == 250 || step == 0) {
            EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, width, height}}));
        } else {
            // Bottom of the rectangle before; starting at 0, it also keeps the first top inside
            // the area.
            int below = 0;
            for (const Rect& r : rects) {
                EXPECT_GE(r.top, below);
                EXPECT_LT(r.top, r.bottom);
                EXPECT_LE(0, r.left);
                EXPECT_LT(r.left, r.right);
                EXPECT_LE(r.right, width);
                EXPECT_LE(r.bottom, height);
                below = r.bottom;
                auto rowChanged = [&](int y) {
                    for (int x = r.left; x < r.right; ++x)
                        if (frame.pixels[y * width + x] != previous.pixels[y * width + x]) return true;
                    return false;
                };
                EXPECT_TRUE(rowChanged(r.top));
                EXPECT_TRUE(rowChanged(r.bottom - 1));
            }
            // Compares pixels rather than testing changes for 0, since painting can leave the
            // frame as it was.
            if (frame.pixels == previous.pixels) {
                EXPECT_TRUE(rects.empty());
            }
        }
        // Has to follow the checks, which need the frame of the step before.
        previous = frame;
    }
}

} // namespace
