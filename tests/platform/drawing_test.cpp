// Rectangles, blending and colours in the framebuffer.
#include <climits>

#include "tests/platform/platform_test.h"

namespace {

using qmtest::Platform;

// Draws through the platform's public calls and reads the result back with headless::pixel,
// comparing it with a colour worked out independently in the test. The shape tests share one
// helper, drawsExactly, which is told by a predicate which pixels should be lit and so also
// catches pixels drawn where none belong. The blending tests work out the mix by hand or with
// integer arithmetic; as the blend mode stays in force between calls, they depend on the order in
// which it is set and on backgrounds being laid down opaquely. Two tests start the platform
// themselves because they need other screen sizes, and the last one checks the recorded calls
// instead of pixels.
class Drawing : public Platform {
protected:
    // The clear and the loops in drawsExactly are written for this size, so the two must change
    // together.
    void SetUp() override { start(10, 8); }
};

// Right and bottom are exclusive. An empty or inverted case therefore contains nothing: with left
// 6 and right 2, no x is both at least 6 and below 2.
struct RectCase {
    const char* name;
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Clears the 10 x 8 screen to black and draws the case in `colour`, filled
// or outlined; then every pixel must be `colour` where `lit(x, y)` holds
// and black elsewhere. Names the first pixel that is not.
template <class Lit>
::testing::AssertionResult drawsExactly(const RectCase& c, Colour colour, int filled, Lit lit) {
    // Wipes what the previous case drew. This is itself a DrawRectangle call, so blending has to
    // be off here for the clear to be exact.
    DrawRectangle(0, 0, 10, 8, 0, 1);
    DrawRectangle(c.left, c.top, c.right, c.bottom, colour, filled);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const Colour expected = lit(x, y) ? colour : 0u;
            if (headless::pixel(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << headless::pixel(x, y) << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

// Filled rectangles cover exactly [left, right) x [top, bottom) of the screen.
TEST_F(Drawing, FilledRectangleCoversItsHalfOpenAreaClipped) {
    // Off the top left, -3,-2 to 4,3 leaves columns 0 to 3 of rows 0 to 2. The extreme corners
    // span more than an int can hold, so right - left would overflow; contains only compares, so
    // the expectation stays exact.
    const RectCase cases[] = {
        {"inside", 2, 3, 5, 7},
        {"one pixel", 4, 4, 5, 5},
        {"off the top left", -3, -2, 4, 3},
        {"off the bottom right", 6, 5, 40, 30},
        {"larger than the screen", 0, 0, 600, 400},
        {"extreme corners", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {"empty width", 3, 3, 3, 8},
        {"empty height", 3, 3, 8, 3},
        {"inverted", 6, 6, 2, 2},
        {"beyond the right edge", 10, 0, 20, 8},
        {"ending at the top left", -10, -10, 0, 0},
    };
    const Colour colour = MakeColour(250, 10, 20);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(drawsExactly(c, colour, 1, [&c](int x, int y) { return c.contains(x, y); }));
    }
}

TEST_F(Drawing, OutlineIsTheBorderOfTheSameRectangle) {
    // Two pixels high means rows 2 and 3 are both edges and nothing is left inside. The clipped
    // case shows column 3 alone, over all eight rows: its other edges lie off the screen, and
    // clipping must not pull them in to the screen's border.
    const RectCase cases[] = {
        {"normal", 1, 1, 6, 5},
        {"one pixel wide", 2, 1, 3, 7},
        {"one pixel high", 1, 2, 9, 3},
        {"two pixels high", 1, 2, 9, 4},
        {"clipped", -2, -2, 4, 20},
    };
    const Colour colour = MakeColour(0, 200, 100);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(drawsExactly(c, colour, 0, [&c](int x, int y) {
            return c.contains(x, y) &&
                   (x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1);
        }));
    }
}

TEST_F(Drawing, AlphaBlendingMixesByOpacityAndModeZeroRestores) {
    const Colour white = MakeColour(255, 255, 255);
    // Opacity 128 of 255 over black gives 255 * 128 / 255 = 128. The second layer gives (255 * 128
    // + 128 * 127) / 255 = 191.7, rounded to 192.
    SetBlendMode(1, 128);
    DrawRectangle(0, 0, 2, 1, white, 1);
    EXPECT_EQ(headless::pixel(0, 0), MakeColour(128, 128, 128));
    // A second layer over the first.
    DrawRectangle(1, 0, 2, 1, white, 1);
    EXPECT_EQ(headless::pixel(1, 0), MakeColour(192, 192, 192));

    // The two ends of the range: 0 leaves the pixel as it was, 255 replaces it.
    SetBlendMode(1, 0);
    DrawRectangle(2, 0, 3, 1, white, 1);
    EXPECT_EQ(headless::pixel(2, 0), 0u);
    SetBlendMode(1, 255);
    DrawRectangle(3, 0, 4, 1, MakeColour(10, 20, 30), 1);
    EXPECT_EQ(headless::pixel(3, 0), MakeColour(10, 20, 30));

    // Mixing is per channel, rounded.
    DrawRectangle(4, 0, 5, 1, MakeColour(200, 0, 100), 1);
    // The pixel below was drawn at opacity 255, so it holds exactly 200, 0, 100. Red becomes 200 *
    // 191 / 255 = 149.8, rounded to 150; green 255 * 64 / 255 = 64; blue mixes two equal values
    // and stays 100.
    SetBlendMode(1, 64);
    DrawRectangle(4, 0, 5, 1, MakeColour(0, 255, 100), 1);
    EXPECT_EQ(headless::pixel(4, 0), MakeColour(150, 64, 100));

    // With mode 0 the opacity is ignored: white is drawn in full although 0 is passed.
    SetBlendMode(0, 0);
    DrawRectangle(5, 0, 6, 1, white, 1);
    EXPECT_EQ(headless::pixel(5, 0), white);
}

// Every opacity over a row of different pixels: each channel is
// s * a + d * (255 - a) over 255, rounded half up.
TEST(DrawingBlend, EveryOpacityMixesEachChannelRounded) {
    headless::reset();
    // Comes after the reset, which puts the default size back, and before InitPlatform, which
    // creates the framebuffer at this size.
    SetScreenMode(256, 1, 32, 60);
    ASSERT_EQ(InitPlatform(), 0);
    // Over x from 0 to 255 each channel takes all 256 values, blue too because 7 is odd, so one
    // row tries every value below.
    auto under = [](int x) { return MakeColour(x, 255 - x, (x * 7) & 255); };
    auto channel = [](Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    for (Colour colour : {MakeColour(0, 0, 0), MakeColour(255, 255, 255), MakeColour(200, 13, 128)}) {
        for (int alpha = 1; alpha < 255; ++alpha) {
            // The row is laid down again opaquely for each opacity; otherwise the mix would start
            // from the previous result.
            SetBlendMode(0, 0);
            for (int x = 0; x < 256; ++x) DrawRectangle(x, 0, x + 1, 1, under(x), 1);
            SetBlendMode(1, alpha);
            DrawRectangle(0, 0, 256, 1, colour, 1);
            for (int x = 0; x < 256; ++x) {
                Colour expected = 0;
                for (int shift : {16, 8, 0}) {
                    const int mixed = channel(colour, shift) * alpha + channel(under(x), shift) * (255 - alpha);
                    // Adding half the divisor before an integer division rounds half up; doubling
                    // both sides keeps that half whole. A sum of 200 gives 655 / 510 = 1, a sum of
                    // 13 gives 281 / 510 = 0.
                    expected |= static_cast<Colour>((2 * mixed + 255) / 510) << shift;
                }
                ASSERT_EQ(headless::pixel(x, 0), expected) << "opacity " << alpha << ", pixel " << x;
            }
        }
    }
    SetBlendMode(0, 0);
    EndPlatform();
    headless::reset();
}

// A blend mixes with what each pixel holds: the colour of the clear where
// nothing else was drawn in the row, the drawing where it was, on either
// side of it and across it.
TEST_F(Drawing, BlendMixesWithTheClearColourAndTheDrawingBesideIt) {
    const Colour clear = MakeColour(40, 80, 120);
    const Colour drawn = MakeColour(250, 0, 10);
    const Colour white = MakeColour(255, 255, 255);
    // The same rounded mix at opacity 128: white over 40 sums to 37720, which gives 148.
    auto over = [](Colour under, Colour colour) {
        Colour mixed = 0;
        for (int shift : {16, 8, 0}) {
            const int sum = static_cast<int>((colour >> shift) & 0xFF) * 128 +
                            static_cast<int>((under >> shift) & 0xFF) * 127;
            mixed |= static_cast<Colour>((2 * sum + 255) / 510) << shift;
        }
        return mixed;
    };
    const RectCase cases[] = {
        {"left of the drawing", 0, 0, 4, 1},
        {"right of the drawing", 6, 0, 10, 1},
        {"across the drawing", 3, 0, 7, 1},
        {"a row with no drawing", 0, 1, 10, 2},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRectangle(0, 0, 10, 8, clear, 1);
        DrawRectangle(4, 0, 6, 1, drawn, 1);
        SetBlendMode(1, 128);
        DrawRectangle(c.left, c.top, c.right, c.bottom, white, 1);
        // Back to opaque before the next case, whose clear and drawing must replace the pixels.
        SetBlendMode(0, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x) {
                const Colour under = y == 0 && x >= 4 && x < 6 ? drawn : clear;
                ASSERT_EQ(headless::pixel(x, y), c.contains(x, y) ? over(under, white) : under)
                    << x << "," << y;
            }
    }
}

// Each outline pixel is blended once, corners included.
TEST_F(Drawing, BlendedOutlineIsEven) {
    SetBlendMode(1, 128);
    DrawRectangle(1, 1, 6, 5, MakeColour(255, 0, 0), 0);
    // The corners are checked by both loops. One blended twice would read 192 instead of 128.
    for (int x = 1; x < 6; ++x) {
        EXPECT_EQ(headless::pixel(x, 1), MakeColour(128, 0, 0));
        EXPECT_EQ(headless::pixel(x, 4), MakeColour(128, 0, 0));
    }
    for (int y = 1; y < 5; ++y) {
        EXPECT_EQ(headless::pixel(1, y), MakeColour(128, 0, 0));
        EXPECT_EQ(headless::pixel(5, y), MakeColour(128, 0, 0));
    }
    EXPECT_EQ(headless::pixel(3, 2), 0u);
}

TEST_F(Drawing, MakeColourPacksAndClamps) {
    EXPECT_EQ(MakeColour(0x12, 0x34, 0x56), 0x123456u);
    // Unclamped, 300 would spill past the red byte and -5 would set bits in the other channels.
    EXPECT_EQ(MakeColour(300, -5, 255), 0xFF00FFu);
}

TEST(DrawingSetup, FramebufferHasTheScreenModeSizeAndStartsBlack) {
    headless::reset();
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(headless::width(), 400);
    EXPECT_EQ(headless::height(), 300);
    // Reaches past the screen and fills it, so black after the next start cannot be left over from
    // this one.
    DrawRectangle(0, 0, 600, 400, MakeColour(1, 2, 3), 1);
    EXPECT_EQ(headless::pixel(399, 299), MakeColour(1, 2, 3));
    EndPlatform();
    // A new start is black again, at the size asked for.
    SetScreenMode(72, 128, 32, 60);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(headless::width(), 72);
    EXPECT_EQ(headless::height(), 128);
    EXPECT_EQ(headless::pixel(71, 127), 0u);
    EndPlatform();
    // Drawing with no framebuffer does nothing at all.
    DrawRectangle(0, 0, 10, 10, MakeColour(1, 2, 3), 1);
    EXPECT_EQ(headless::pixels(), nullptr);
    headless::reset();
}

TEST_F(Drawing, TraceRecordsEachCallWithItsArguments) {
    DrawRectangle(1, 2, 3, 4, MakeColour(5, 6, 7), 1);   // not traced
    headless::enableTrace(true);
    // The trace keeps the arguments as passed: -1 and 600 are not clipped to the screen.
    DrawRectangle(-1, 2, 600, 400, MakeColour(5, 6, 7), 0);
    SetBlendMode(1, 128);
    DrawImagePart(3, 4, 5, 6, 7, 8, -1, 1, 1);
    const std::vector<headless::DrawCall>& calls = headless::trace();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, headless::DrawCall::Rectangle);
    EXPECT_EQ(calls[0].x1, -1);
    EXPECT_EQ(calls[0].y1, 2);
    EXPECT_EQ(calls[0].x2, 600);
    EXPECT_EQ(calls[0].y2, 400);
    EXPECT_EQ(calls[0].colour, MakeColour(5, 6, 7));
    EXPECT_EQ(calls[0].flag, 0);
    EXPECT_EQ(calls[1].kind, headless::DrawCall::BlendMode);
    // For a blend mode, flag holds the mode and flag2 the opacity.
    EXPECT_EQ(calls[1].flag, 1);
    EXPECT_EQ(calls[1].flag2, 128);
    EXPECT_EQ(calls[2].kind, headless::DrawCall::ImagePart);
    EXPECT_EQ(calls[2].x1, 3);
    EXPECT_EQ(calls[2].y1, 4);
    EXPECT_EQ(calls[2].srcX, 5);
    EXPECT_EQ(calls[2].srcY, 6);
    // For an image part, x2 and y2 hold the width and height of the part, not a corner as for a
    // rectangle.
    EXPECT_EQ(calls[2].x2, 7);
    EXPECT_EQ(calls[2].y2, 8);
    EXPECT_EQ(calls[2].image, -1);
    EXPECT_EQ(calls[2].flag, 1);
    EXPECT_EQ(calls[2].flag2, 1);
    headless::clearTrace();
    EXPECT_TRUE(headless::trace().empty());
    headless::enableTrace(false);
    DrawRectangle(0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(headless::trace().empty());
}

} // namespace
