// A whole run played by the game's own loop on the headless backend, frame by
// frame, from tables in a scratch working directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/game.h"
#include "data/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/message_log.h"
#include "tests/support/in_scratch_folder.h"
#include "ui/practice_menu.h"

namespace {

constexpr int hit = 0;
constexpr int miss = 100000;

// What the run shows between two frames.
struct Snapshot {
    int spell, attempt, lives, continues, steps;
    bool finished;
    std::size_t logLines;
    bool operator==(const Snapshot& o) const {
        return std::tie(spell, attempt, lives, continues, steps, finished, logLines) ==
               std::tie(o.spell, o.attempt, o.lives, o.continues, o.steps, o.finished, o.logLines);
    }
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "{spell " << s.spell << ", attempt " << s.attempt << ", lives " << s.lives << ", continues "
               << s.continues << ", steps " << s.steps << (s.finished ? ", finished" : "") << ", log "
               << s.logLines << "}";
}

Snapshot snapshot() {
    return {runState.currentSpell, runState.attemptNumber, runState.lives, runState.continues,
            runState.steps, runState.finished, messageLog.size()};
}

class RunPlay : public InScratchFolder {
protected:
    void clearState() override {
        headless::reset();
        resetGameObjects();
    }
    // A one-block sheet, each of its 24 x 32 cells in a colour of its own.
    void writeSheet(const char* name) {
        SetScreenMode(72, 128, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                DrawRectangle(24 * col, 32 * row, 24 * col + 24, 32 * row + 32,
                              MakeColour(40 + 60 * col, 40 + 50 * row, 200), 1);
        ASSERT_TRUE(headless::saveFramebufferPng(name));
        EndPlatform();
        headless::reset();
    }
    // Plays the given number of frames; the snapshots at which the state
    // changed, with the number of frames presented before each.
    std::vector<std::pair<int, Snapshot>> play(int frames) {
        std::vector<std::pair<int, Snapshot>> changes;
        headless::setFrameLimit(frames);
        headless::setFrameScript([&changes, frames](int frame) {
            const Snapshot now = snapshot();
            if (changes.empty() || !(changes.back().second == now)) changes.emplace_back(frame, now);
            // Trace the last frame's drawing only.
            if (frame == frames - 1) {
                headless::enableTrace(true);
                headless::clearTrace();
            }
        });
        EXPECT_EQ(runGame(), 0);
        return changes;
    }
    std::vector<headless::DrawCall> imageParts() {
        std::vector<headless::DrawCall> out;
        for (const headless::DrawCall& call : headless::trace())
            if (call.kind == headless::DrawCall::ImagePart) out.push_back(call);
        return out;
    }
};

TEST_F(RunPlay, ShortTableToTheEnd) {
    writeFile("spell.csv",
              "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n"
              "0,A,0,0,,0.5,1.0,30,2\n"
              "1,B,1,0,,0.5,1.0,30,1\n"
              "2,C,1,1,,0.5,1.0,30,2\n");
    writeFile("unit.csv", "id,col,row,image,name\n0,0,0,sheet.png,Saelin\n");
    writeSheet("sheet.png");
    // The walker's start frame, then one draw per attempt: three hits (the
    // third, at B, is a death) and five misses to the end.
    headless::scriptRandom({1, hit, hit, hit, miss, miss, miss, miss, miss});

    const std::vector<std::pair<int, Snapshot>> changes = play(500);

    const std::vector<std::pair<int, Snapshot>> expected = {
        {0, {0, 1, 2, 0, 0, false, 0}},
        {50, {0, 2, 1, 0, 1, false, 0}},
        {100, {1, 1, 0, 0, 2, false, 0}},
        {150, {0, 1, 2, 1, 3, false, 1}},
        {200, {0, 2, 2, 1, 4, false, 1}},
        {250, {1, 1, 2, 1, 5, false, 1}},
        {300, {2, 1, 2, 1, 6, false, 1}},
        {350, {2, 2, 2, 1, 7, false, 1}},
        {400, {2, 1, 2, 1, 8, true, 1}},
    };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(runState.stageReached, (std::vector<bool>{true, true}));
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_EQ(std::string(messageLog[0].text), "しんだ。　Continue：1");
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(walkers[0].tickCount, 500);

    // The last frame drew the walker before its 500th tick: 24 frame changes
    // from frame 1 give frame 1, the middle cell of the direction-1 row.
    const std::vector<headless::DrawCall> calls = imageParts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x1, 100);
    EXPECT_EQ(calls[0].y1, 170);
    EXPECT_EQ(calls[0].srcX, 24);
    EXPECT_EQ(calls[0].srcY, 32);
    EXPECT_NE(calls[0].image, -1);
    EXPECT_EQ(walkers[0].animFrame, 2);
}

TEST_F(RunPlay, EmptyTablesStillRunAndDraw) {
    writeFile("spell.csv", "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n");
    // No unit.csv at all: no unit named Saelin.
    const std::vector<std::pair<int, Snapshot>> changes = play(120);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].second, (Snapshot{0, 1, 2, 0, 0, false, 0}));
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(walkers[0].unitIndex, -1);
    EXPECT_EQ(walkers[0].tickCount, 120);
    EXPECT_EQ(headless::framesPresented(), 120);
    EXPECT_TRUE(imageParts().empty());
    // The last frame was drawn: at least the clear.
    EXPECT_FALSE(headless::trace().empty());
    ASSERT_EQ(practiceMenu.size(), 1u);
}

} // namespace
