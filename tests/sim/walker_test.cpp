// The walker: its spawn, what it draws, the animation and the pace of the
// attempts its ticks make, and the wrap of its tick counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "sim/run_state.h"
#include "sim/walker.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::spellWithSuccessRate;
using simtest::miss;

// A unit whose block lies at (block, block) in its sheet.
UnitRecord makeUnit(const char* name, int sheetIndex, int block) {
    UnitRecord unit;
    unit.name = name;
    // One block number serves both axes. A block is 72 x 128 with cells of 24 x 32, so block 1000,
    // column 1, row 1 starts at (72024, 128032).
    unit.frameX = FrameTable(block, FrameTable::Horizontal);
    unit.frameY = FrameTable(block, FrameTable::Vertical);
    unit.sheetIndex = sheetIndex;
    return unit;
}

SheetEntry makeSheet(int index, ImageHandle image) {
    SheetEntry sheet{};
    sheet.index = index;
    sheet.image = image;
    return sheet;
}

class WalkerTest : public simtest::SimTest {
protected:
    // A long table of sure misses, so that the run never finishes or dies.
    void startLongRun() {
        // At rate 100 no draw can hit, so these tests need not script the attempts' draws, and the
        // huge attempt count keeps the spell from being completed. The table must be filled before
        // initRunState, which sizes the run state from it.
        spells = {spellWithSuccessRate(0, 0, std::numeric_limits<std::int32_t>::max(), 100.0)};
        initRunState();
    }
    // Ticks until tickCount reaches the given value; the ticks at which an
    // attempt was made.
    std::vector<int> tickUntil(int i, int lastTick) {
        std::vector<int> attemptTicks;
        // The count is compared after each tick, so lastTick itself is included, and a walker
        // already there is not ticked at all. lastTick must stay below tickCountPeriod: the count
        // wraps before reaching it, and the loop would not end.
        while (walkers[i].tickCount < lastTick) {
            const std::int32_t stepsBefore = runState.steps;
            tickWalker(i);
            // An attempt shows only as a change of runState.steps; the tick noted is the count
            // after the increment.
            if (runState.steps != stepsBefore) attemptTicks.push_back(walkers[i].tickCount);
        }
        return attemptTicks;
    }
    // Holds what was drawn since the last clearTrace, so a test must enable the trace before it
    // draws.
    std::vector<headless::DrawCall> imageParts() {
        std::vector<headless::DrawCall> out;
        for (const headless::DrawCall& call : headless::trace())
            if (call.kind == headless::DrawCall::ImagePart) out.push_back(call);
        return out;
    }
};

TEST_F(WalkerTest, SpawnForTheUnitNamedSaelin) {
    // The first name differs only by a trailing space and must not match; the third is a duplicate
    // that must lose to the second.
    units = {makeUnit("Saelin ", 0, 0), makeUnit("Saelin", 0, 0), makeUnit("Saelin", 0, 0)};
    // Each spawn takes one draw as its start frame: 3 for the first walker, 0 for the second.
    headless::scriptRandom({3, 0});
    EXPECT_EQ(spawnWalker(), 0);
    EXPECT_EQ(spawnWalker(), 1);
    ASSERT_EQ(walkers.size(), 2u);
    // Bound only after both spawns, since growing the vector may move its elements and leave an
    // earlier reference dangling.
    const Walker& w = walkers[0];
    EXPECT_EQ(w.id, 0);
    EXPECT_EQ(w.x, 100);
    EXPECT_EQ(w.y, 170);
    EXPECT_EQ(w.animFrame, 3);
    EXPECT_EQ(w.direction, 1);
    EXPECT_EQ(w.tickCount, 0);
    EXPECT_EQ(w.unitIndex, 1);   // the first exact match
    EXPECT_EQ(walkers[1].id, 1);
    EXPECT_EQ(walkers[1].animFrame, 0);
}

TEST_F(WalkerTest, WithoutSaelinTheWalkerDrawsNothingButPacesTheRun) {
    units = {makeUnit("Other", 0, 0)};
    // A drawable sheet for the other unit, so that falling back to unit 0 would leave an image
    // part in the trace.
    sheets = {makeSheet(0, 1)};
    startLongRun();
    spawnWalker();
    EXPECT_EQ(walkers[0].unitIndex, -1);
    headless::enableTrace(true);
    headless::clearTrace();
    for (int k = 0; k < 2 * kNormalPace; ++k) {
        drawWalker(0);
        tickWalker(0);
    }
    EXPECT_TRUE(imageParts().empty());
    EXPECT_EQ(runState.steps, 2);
}

TEST_F(WalkerTest, DrawsTheCellOfItsDirectionAndFrame) {
    // The walker's unit is the second row; its sheet is shared with the first.
    units = {makeUnit("Other", 0, 500), makeUnit("Saelin", 1, 1000)};
    sheets = {makeSheet(0, 5), makeSheet(1, 9)};
    headless::scriptRandom({2});
    spawnWalker();
    headless::enableTrace(true);
    headless::clearTrace();
    drawWalker(0);
    // Enough ticks for exactly one frame change, from 2 to 3, and too few to reach the first
    // attempt, so the test needs no spells.
    for (int k = 0; k < kTicksPerAnimFrame; ++k) tickWalker(0);
    drawWalker(0);
    const std::vector<headless::DrawCall> calls = imageParts();
    ASSERT_EQ(calls.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const int frame = 2 + static_cast<int>(k);
        SCOPED_TRACE(frame);
        EXPECT_EQ(calls[k].x1, 100);
        EXPECT_EQ(calls[k].y1, 170);
        // Block (1000, 1000), direction 1; frame 3 shows the middle cell.
        EXPECT_EQ(calls[k].srcX, 72 * 1000 + 24 * (frame == 3 ? 1 : frame));
        EXPECT_EQ(calls[k].srcY, 128 * 1000 + 32 * 1);
        EXPECT_EQ(calls[k].x2, 24);   // an image part's width and height
        EXPECT_EQ(calls[k].y2, 32);
        EXPECT_EQ(calls[k].image, 9);
        EXPECT_EQ(calls[k].flag, 1);
        EXPECT_EQ(calls[k].flag2, 0);
    }
}

TEST_F(WalkerTest, NothingOutsideTheArraysIsDrawn) {
    struct Case {
        const char* name;
        int unitIndex, sheetIndex, direction, animFrame;
    };
    // Each case puts one value out of range and keeps the others valid. Unit -2 is used because -1
    // already means no unit: a check for -1 alone would not stop it.
    const Case cases[] = {
        {"unit past the end", 1, 0, 1, 0},
        {"negative unit", -2, 0, 1, 0},
        {"sheet past the end", 0, 1, 1, 0},
        {"negative sheet", 0, -1, 1, 0},
        {"direction 4", 0, 0, 4, 0},
        {"frame -1", 0, 0, 1, -1},
    };
    sheets = {makeSheet(0, 3)};
    headless::enableTrace(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        units = {makeUnit("Saelin", c.sheetIndex, 0)};
        walkers = {Walker{0, kWalkerSpawnX, kWalkerSpawnY, c.animFrame, c.direction, 0, c.unitIndex}};
        headless::clearTrace();
        drawWalker(0);
        // The single walker has index 0, so these two calls test the guard on the walker index
        // itself.
        drawWalker(1);
        drawWalker(-1);
        EXPECT_TRUE(imageParts().empty());
    }
    // The same walker with everything in range draws.
    units = {makeUnit("Saelin", 0, 0)};
    // Frame 3 and direction 3 are the highest valid values. This draw also proves that the trace
    // was recording, so the empty results above mean something.
    walkers = {Walker{0, kWalkerSpawnX, kWalkerSpawnY, 3, 3, 0, 0}};
    headless::clearTrace();
    drawWalker(0);
    EXPECT_EQ(imageParts().size(), 1u);
}

TEST_F(WalkerTest, AnimationEveryTwentyTicksFromTheRandomStart) {
    struct Case {
        int start;
        std::vector<int> frames;   // after ticks 19, 20, 40, 60, 80, 100
    };
    // The frame after t ticks is (start + t / 20) % 4: from 3, tick 100 gives (3 + 5) % 4 = 0.
    const Case cases[] = {
        {3, {3, 0, 1, 2, 3, 0}},
        {0, {0, 1, 2, 3, 0, 1}},
        {2, {2, 3, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        walkers.clear();
        headless::scriptRandom({c.start});
        spawnWalker();
        std::vector<int> seen;
        for (int tick : {19, 20, 40, 60, 80, 100}) {
            // The ticks add up over the loop: going from 20 to 40 makes only the 20 ticks still
            // missing.
            tickUntil(0, tick);
            seen.push_back(walkers[0].animFrame);
        }
        EXPECT_EQ(seen, c.frames);
    }
}

TEST_F(WalkerTest, FirstAttemptAtTickFifty) {
    startLongRun();
    spawnWalker();
    EXPECT_EQ(tickUntil(0, 200), (std::vector<int>{50, 100, 150, 200}));
}

TEST_F(WalkerTest, PaceChangeTakesEffectAtTheNextTick) {
    startLongRun();
    spawnWalker();
    EXPECT_EQ(tickUntil(0, 123), (std::vector<int>{50, 100}));
    stepInterval = 5;
    // An attempt falls due when the tick count is a multiple of stepInterval, not a full interval
    // after the last one. So the change at tick 123 gives 125, not 128.
    EXPECT_EQ(tickUntil(0, 150), (std::vector<int>{125, 130, 135, 140, 145, 150}));
    stepInterval = 50;
    EXPECT_EQ(tickUntil(0, 260), (std::vector<int>{200, 250}));
}

TEST_F(WalkerTest, NoPaceMeansNoAttempts) {
    startLongRun();
    spawnWalker();
    // Zero must be caught before any remainder is taken, as dividing by it is undefined. A
    // negative pace needs the guard too: in C++ a multiple of 5 also leaves remainder 0 when
    // divided by -5.
    for (std::int32_t interval : {0, -5}) {
        stepInterval = interval;
        EXPECT_TRUE(tickUntil(0, walkers[0].tickCount + 300).empty()) << interval;
    }
}

TEST_F(WalkerTest, NoAttemptsAfterTheFinish) {
    spells = {spellWithSuccessRate(0, 0, 2)};
    initRunState();
    // The spawn takes the first value as its start frame; the two misses go to the attempts at
    // ticks 50 and 100, which complete the only spell.
    headless::scriptRandom({0, miss, miss});
    spawnWalker();
    EXPECT_EQ(tickUntil(0, 100), (std::vector<int>{50, 100}));
    EXPECT_TRUE(runState.finished);
    EXPECT_TRUE(tickUntil(0, 300).empty());
    EXPECT_EQ(runState.steps, 2);
    // The animation goes on: 0 at the start, 15 changes by tick 300.
    EXPECT_EQ(walkers[0].animFrame, 15 % 4);
}

TEST_F(WalkerTest, TickCountWrapsInStep) {
    startLongRun();
    spawnWalker();
    // From 120 ticks before the wrap to 100 after it: the count is the true
    // count modulo the period, and attempts and frame changes keep their
    // spacing.
    walkers[0].tickCount = tickCountPeriod - 120;
    walkers[0].animFrame = 0;
    std::vector<std::int64_t> attemptTicks;
    std::vector<std::int64_t> frameTicks;
    // tickUntil cannot cross the wrap, so the loop keeps a true count of its own, in 64 bits, that
    // runs on past the period.
    for (std::int64_t trueTick = tickCountPeriod - 119; trueTick <= tickCountPeriod + 100; ++trueTick) {
        const std::int32_t steps = runState.steps;
        const std::int32_t frame = walkers[0].animFrame;
        tickWalker(0);
        // At the wrap the count reads 0; it never equals tickCountPeriod.
        ASSERT_EQ(walkers[0].tickCount, trueTick % tickCountPeriod);
        if (runState.steps != steps) attemptTicks.push_back(trueTick - tickCountPeriod);
        if (walkers[0].animFrame != frame) frameTicks.push_back(trueTick - tickCountPeriod);
    }
    // Ticks are relative to the wrap. The even spacing across 0 holds only because the period is a
    // multiple of both the 50-tick pace and the 20 ticks of a frame; another period would shift
    // one or both.
    EXPECT_EQ(attemptTicks, (std::vector<std::int64_t>{-100, -50, 0, 50, 100}));
    EXPECT_EQ(frameTicks, (std::vector<std::int64_t>{-100, -80, -60, -40, -20, 0, 20, 40, 60, 80, 100}));
}

} // namespace
