// The progress strip: the danger grid's rows and dots, their red, and the
// attempt timeline's cells, start position and widths.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/progress_strip.h"

namespace {

using headless::DrawCall;
using uitest::callsOf;
using uitest::spellWithHitRate;
using uitest::sizeRunState;

class ProgressStrip : public uitest::UiTest {
protected:
    static Walker walkerAt(int tickCount) { return Walker{0, 0, 0, 0, 0, tickCount, 0}; }
};

struct Box { int x1, y1, x2, y2; };

std::vector<Box> rectangles() {
    std::vector<Box> out;
    for (const DrawCall& call : callsOf(DrawCall::Rectangle)) {
        EXPECT_EQ(call.flag, 1);
        out.push_back({call.x1, call.y1, call.x2, call.y2});
    }
    return out;
}

TEST_F(ProgressStrip, GridStartsARowAtEveryChangeOfStage) {
    struct Point { int x, y; };
    struct Case { const char* name; std::vector<int> stages; std::vector<Point> dots; } cases[] = {
        {"1,1,1,2,2", {1, 1, 1, 2, 2}, {{0, 180}, {3, 180}, {6, 180}, {0, 185}, {3, 185}}},
        {"1,2,1", {1, 2, 1}, {{0, 180}, {0, 185}, {0, 190}}},
        {"first stage 0", {0, 0, 3}, {{3, 175}, {6, 175}, {0, 180}}},
        {"negative stage", {-2, -2}, {{0, 180}, {3, 180}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spells.clear();
        // No attempts needed anywhere: the timeline draws nothing.
        for (int stage : c.stages) spells.push_back(spellWithHitRate("s", stage, 10.0, 0));
        sizeRunState(3);
        headless::clearTrace();
        drawProgressStrip();
        const std::vector<Box> boxes = rectangles();
        ASSERT_EQ(boxes.size(), c.dots.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].x1, c.dots[i].x) << i;
            EXPECT_EQ(boxes[i].y1, c.dots[i].y) << i;
            EXPECT_EQ(boxes[i].x2, c.dots[i].x + 3) << i;
            EXPECT_EQ(boxes[i].y2, c.dots[i].y + 3) << i;
        }
    }
}

TEST_F(ProgressStrip, DotsAreRedByWholePercentOfHitRate) {
    struct Case { double hitRate; int red; } cases[] = {
        {0.0, 0}, {0.99, 0}, {1.0, 5}, {10.9, 50}, {50.99, 250}, {51.0, 255}, {100.0, 255},
    };
    for (const Case& c : cases) spells.push_back(spellWithHitRate("s", 1, c.hitRate, 0));
    sizeRunState(1);
    drawProgressStrip();
    const std::vector<DrawCall> calls = callsOf(DrawCall::Rectangle);
    ASSERT_EQ(calls.size(), std::size(cases));
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].colour, MakeColour(cases[i].red, 0, 0)) << cases[i].hitRate;
    // The dot itself: 3 x 3 pixels from (0, 180) for the last spell at (18, 180).
    EXPECT_EQ(headless::pixel(18, 180), MakeColour(255, 0, 0));
    EXPECT_EQ(headless::pixel(20, 182), MakeColour(255, 0, 0));
    EXPECT_EQ(headless::pixel(21, 182), 0u);
    EXPECT_EQ(headless::pixel(20, 183), 0u);
}

TEST_F(ProgressStrip, TimelineCellsFromTheCurrentAttemptOn) {
    // Spell 1 is current at attempt 1 of 3: two cells; spell 2 (highlighted)
    // adds its three; spell 0, behind, none.
    spells = {spellWithHitRate("done", 1, 10.0, 4), spellWithHitRate("now", 1, 20.0, 3),
              spellWithHitRate("next", 1, 60.0, 3, 0, true)};
    sizeRunState(1);
    runState.currentSpell = 1;
    runState.attemptNumber = 1;
    walkers = {walkerAt(57)};   // 57 mod 50 = 7: start at 93
    drawProgressStrip();

    const std::vector<DrawCall> calls = callsOf(DrawCall::Rectangle);
    ASSERT_EQ(calls.size(), 3u + 2 * 5);
    const int starts[] = {143, 193, 243, 293, 343};
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE(cell);
        const DrawCall& upper = calls[3 + 2 * cell];
        const DrawCall& lower = calls[4 + 2 * cell];
        EXPECT_EQ(upper.x1, starts[cell]);
        EXPECT_EQ(upper.x2, starts[cell] + 48);
        EXPECT_EQ(upper.y1, 195);
        EXPECT_EQ(upper.y2, 200);
        EXPECT_EQ(lower.x1, starts[cell]);
        EXPECT_EQ(lower.x2, starts[cell] + 48);
        EXPECT_EQ(lower.y1, 200);
        EXPECT_EQ(lower.y2, 205);
        const bool highlighted = cell >= 2;
        EXPECT_EQ(upper.colour, highlighted ? MakeColour(255, 64, 64) : MakeColour(128, 255, 64));
        EXPECT_EQ(lower.colour, highlighted ? MakeColour(255, 0, 0) : MakeColour(100, 0, 0));
    }
    // Pixels: the first cell's bars cover 143..190, then a 2-pixel gap.
    EXPECT_EQ(headless::pixel(142, 197), 0u);
    EXPECT_EQ(headless::pixel(143, 197), MakeColour(128, 255, 64));
    EXPECT_EQ(headless::pixel(190, 202), MakeColour(100, 0, 0));
    EXPECT_EQ(headless::pixel(191, 202), 0u);
    EXPECT_EQ(headless::pixel(192, 197), 0u);
    EXPECT_EQ(headless::pixel(143, 205), 0u);
}

TEST_F(ProgressStrip, CellWidthAndStartFollowThePace) {
    struct Case { int interval; int ticks; int firstCell; int right; } cases[] = {
        {50, 0, 150, 198}, {50, 49, 101, 149}, {50, 50, 150, 198},
        {5, 0, 105, 108}, {5, 4, 101, 104}, {5, 13, 102, 105},
    };
    spells = {spellWithHitRate("s", 1, 10.0, 2)};
    sizeRunState(1);
    runState.attemptNumber = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.ticks);
        stepInterval = c.interval;
        walkers = {walkerAt(c.ticks)};
        headless::clearTrace();
        drawProgressStrip();
        const std::vector<Box> boxes = rectangles();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[1].x1, c.firstCell);
        EXPECT_EQ(boxes[1].x2, c.right);
    }
}

TEST_F(ProgressStrip, EmptyTimelines) {
    spells = {spellWithHitRate("a", 1, 10.0, 2), spellWithHitRate("b", 1, 10.0, 0), spellWithHitRate("c", 1, 10.0, 3)};
    sizeRunState(1);
    walkers = {walkerAt(3)};

    // The current spell's attempts are all made: the next spell's first cell
    // is first (spell b needs none).
    runState.attemptNumber = 2;
    drawProgressStrip();
    std::vector<Box> boxes = rectangles();
    ASSERT_EQ(boxes.size(), 3u + 2 * 3);
    EXPECT_EQ(boxes[3].x1, 97 + 50);

    // The last spell with all its attempts made: no cells at all.
    runState.currentSpell = 2;
    runState.attemptNumber = 3;
    headless::clearTrace();
    drawProgressStrip();
    EXPECT_EQ(rectangles().size(), 3u);

    // No spells: nothing.
    spells.clear();
    runState.currentSpell = 0;
    headless::clearTrace();
    drawProgressStrip();
    EXPECT_TRUE(headless::trace().empty());
}

TEST_F(ProgressStrip, WithoutAWalkerTheTimelineStandsAtItsStart) {
    spells = {spellWithHitRate("a", 1, 10.0, 2)};
    sizeRunState(1);
    drawProgressStrip();
    const std::vector<Box> boxes = rectangles();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].x1, 150);
}

TEST_F(ProgressStrip, AbsurdAttemptCountsEndFarOffScreen) {
    // Far more cells than could ever be seen: the frame still ends, with
    // every cell that reaches the screen drawn (x 105, 110, ... 395) and
    // none that begins past its right edge, nor at an overflowed position.
    spells = {spellWithHitRate("a", 1, 10.0, INT_MAX), spellWithHitRate("b", 1, 10.0, INT_MAX)};
    sizeRunState(1);
    stepInterval = 5;
    drawProgressStrip();
    const std::vector<Box> boxes = rectangles();
    ASSERT_EQ(boxes.size(), 2u + 2 * 59);
    for (std::size_t i = 2; i < boxes.size(); i += 2) {
        EXPECT_EQ(boxes[i].x1, 105 + 5 * static_cast<int>(i / 2 - 1));
        EXPECT_EQ(boxes[i + 1].x1, boxes[i].x1);
    }
}

} // namespace
