// The entry sequence and the frame loop on the headless backend: exit codes,
// settings, what is loaded, and the order of the steps within a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/records.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/practice_menu.h"
#include "tests/support/in_scratch_folder.h"

namespace {

// A working directory with a two-spell table, one unit and its sheet.
class GameLoop : public InScratchFolder {
protected:
    void clearState() override {
        headless::reset();
        resetGameObjects();
    }
    void SetUp() override {
        InScratchFolder::SetUp();
        writeFile("spell.csv",
                  "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n"
                  "0,First,1,0,,0.5,1.0,30,2\n"
                  "1,Second,1,1,,0.5,1.0,30,2\n");
        writeFile("unit.csv", "id,col,row,image,name\n0,0,0,sheet.png,Saelin\n");
        // A sheet made with the platform itself: one 72 x 128 block.
        headless::reset();
        SetScreenMode(72, 128, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
        DrawRectangle(0, 0, 72, 128, MakeColour(200, 100, 50), 1);
        // Any picture serves for the toggles and the status bar here.
        for (const char* name : {"sheet.png", "on.png", "off.png", "statusbar.PNG"})
            ASSERT_TRUE(headless::saveFramebufferPng(name));
        EndPlatform();
        clearState();
    }
};

TEST_F(GameLoop, PlatformFailureEndsAtOnceWithMinusOne) {
    headless::setInitFails(true);
    EXPECT_EQ(runGame(), -1);
    // Nothing was loaded: the tables in the working directory stay unread.
    EXPECT_TRUE(spells.empty());
    EXPECT_TRUE(units.empty());
    EXPECT_TRUE(walkers.empty());
}

// A good course is loaded without a word; a folder without the game's files
// gives the course check's one line for each missing file (the sheet
// named by no table is not looked for), and the game runs all the same.
TEST_F(GameLoop, MissingFilesAreReportedOnceEachAndTheGameRuns) {
    headless::setFrameLimit(3);
    EXPECT_EQ(runGame(), 0);
    EXPECT_TRUE(headless::problems().empty());

    clearState();
    for (const char* name : {"spell.csv", "unit.csv", "sheet.png", "on.png", "off.png", "statusbar.PNG"})
        ASSERT_EQ(std::remove(name), 0) << name;
    headless::setFrameLimit(3);
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(headless::framesPresented(), 3);
    const std::string missing = "cannot be opened: No such file or directory";
    EXPECT_EQ(headless::problems(),
              (std::vector<std::string>{
                  "spell.csv: error: " + missing, "unit.csv: error: " + missing,
                  "off.png: warning: " + missing +
                      "; the normal-pace toggle shows nothing (its place still takes clicks)",
                  "on.png: warning: " + missing + "; the fast-pace toggle shows nothing (its place still takes clicks)",
                  "statusbar.PNG: warning: " + missing + "; the status panel has no background"}));
}

TEST_F(GameLoop, ConfiguresTheWindowBeforeStarting) {
    headless::setFrameLimit(0);
    EXPECT_EQ(runGame(), 0);
    const core::Settings& s = core::settings();
    EXPECT_TRUE(s.windowed);
    EXPECT_EQ(s.title, "Quillmere");
    EXPECT_FALSE(s.logFile);
    EXPECT_FALSE(s.runWhileInactive);
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 300);
    EXPECT_EQ(s.refreshRate, 60);
    EXPECT_EQ(s.textSize, 10);
    EXPECT_EQ(s.textThickness, 3);
    // The whole start-up ran although no frame was drawn.
    EXPECT_EQ(spells.size(), 2u);
    EXPECT_EQ(units.size(), 1u);
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(walkers[0].unitIndex, 0);
    EXPECT_EQ(headless::framesPresented(), 0);
}

TEST_F(GameLoop, RunsUntilTheWindowClosesAndReturnsZero) {
    headless::setFrameLimit(120);
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(headless::framesPresented(), 120);
    // Attempts come every 50 frames: ticks 50 and 100.
    EXPECT_EQ(runState.steps, 2);
    EXPECT_EQ(walkers[0].tickCount, 120);
}

// Splits the trace of one frame into its steps by their first marks.
struct FrameCalls {
    std::vector<headless::DrawCall> calls;
    int indexOf(bool (*match)(const headless::DrawCall&)) const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (match(calls[i])) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(GameLoop, StepsOfAFrameComeInOrder) {
    std::vector<FrameCalls> frames;
    headless::setFrameScript([&frames](int frame) {
        if (frame == 0) headless::enableTrace(true);
        if (frame > 0) frames.push_back(FrameCalls{headless::trace()});
        headless::clearTrace();
    });
    headless::setFrameLimit(51);
    ASSERT_EQ(runGame(), 0);
    ASSERT_EQ(frames.size(), 51u);

    for (const FrameCalls& f : frames) {
        ASSERT_FALSE(f.calls.empty());
        const headless::DrawCall& clear = f.calls.front();
        EXPECT_EQ(clear.kind, headless::DrawCall::Rectangle);
        EXPECT_EQ(clear.x1, 0);
        EXPECT_EQ(clear.y1, 0);
        EXPECT_EQ(clear.x2, 600);
        EXPECT_EQ(clear.y2, 400);
        EXPECT_EQ(clear.colour, MakeColour(0, 0, 0));
        EXPECT_EQ(clear.flag, 1);

        int strip = f.indexOf([](const headless::DrawCall& c) {
            return c.kind == headless::DrawCall::Rectangle && c.y1 == 195;
        });
        int walker = f.indexOf([](const headless::DrawCall& c) {
            return c.kind == headless::DrawCall::ImagePart && c.x1 == 100 && c.y1 == 170;
        });
        int panel = f.indexOf([](const headless::DrawCall& c) {
            return c.kind == headless::DrawCall::Image && c.x1 == 0 && c.y1 == 220;
        });
        int toggle = f.indexOf([](const headless::DrawCall& c) {
            return c.kind == headless::DrawCall::Image && c.x1 == 360 && c.y1 == 250;
        });
        EXPECT_LT(0, strip);
        EXPECT_LT(strip, walker);
        EXPECT_LT(walker, panel);
        EXPECT_LT(panel, toggle);
    }

    // Frame 50 resolves the first attempt in the walker's tick: the strip,
    // drawn before it, still shows the pending cell of the first spell; the
    // counters line, drawn after it, already shows one step.
    auto countersLine = [](const FrameCalls& f) {
        for (const headless::DrawCall& c : f.calls)
            if (c.kind == headless::DrawCall::Text && c.x1 == 10 && c.y1 == 5) return c.text;
        return std::string();
    };
    EXPECT_EQ(countersLine(frames[48]).rfind("0", 0), 0u);
    EXPECT_EQ(countersLine(frames[49]).rfind("1", 0), 0u);
    auto firstCellX = [](const FrameCalls& f) {
        for (const headless::DrawCall& c : f.calls)
            if (c.kind == headless::DrawCall::Rectangle && c.y1 == 195) return c.x1;
        return -1;
    };
    // Frame 50 (index 49) is drawn with tick 49: the first cell at x 101;
    // frame 51 with tick 50 after the attempt: back to 150 for the next one.
    EXPECT_EQ(firstCellX(frames[49]), 101);
    EXPECT_EQ(firstCellX(frames[50]), 150);
}

// The same seeded run, steered by the same clicks, twice: once as the game
// runs (labels and dots made and handled only where they are on the
// screen), once the whole way (every label made at every rebuild and
// handled every frame, every dot drawn). Every frame must come out the
// same, and so must the run and the menu at the end.
class WholeAndOnScreen : public GameLoop {
protected:
    // A course of 3000 spells: a first row of 400 spells of stage 0 (longer
    // than the screen is wide), then runs of stages 1 to 40 of varying
    // lengths, long and short names, zero and negative attempts, and
    // coefficients that leave most spells risky. The first 60 can never be
    // failed, and the next 40 only barely: a little training puts them out
    // of the menu for good.
    static void writeCourse() {
        std::string csv = "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n";
        std::uint32_t state = 12345;
        auto next = [&state](std::uint32_t n) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % n;
        };
        int stage = 0;
        for (int i = 0; i < 3000; ++i) {
            if (i >= 400 && next(7) == 0) stage = 1 + static_cast<int>(next(40));
            std::string name = "Spell" + std::to_string(i) + std::string(next(4) == 0 ? 70 : next(8), 'x');
            std::string numbers = std::to_string(0.2 + 0.01 * next(30)) + "," +
                                  std::to_string(0.1 * next(10)) + "," + std::to_string(next(60));
            if (i < 60) numbers = "1,1,-100";
            else if (i < 100) numbers = "1,1,1";
            csv += std::to_string(next(3000)) + "," + name + "," + std::to_string(stage) + "," +
                   std::to_string(next(2)) + ",," + numbers + "," +
                   std::to_string(static_cast<int>(next(5)) - 1) + "\n";
        }
        writeFile("spell.csv", csv);
    }

    struct Outcome {
        std::vector<std::uint64_t> frames;   // a hash of every frame's pixels
        RunState run;
        std::vector<MenuButton> menu;
    };

    // whole: the menu and the dots drawn the old way; atOnce: every drawing
    // call writes its pixels at once (the framebuffer carries no row
    // signatures), instead of being recorded and written where rows changed.
    static Outcome play(bool whole, bool atOnce = false) {
        headless::reset();
        resetGameObjects();
        practiceMenu.setBuildWhole(whole);
        headless::seedRandom(777);
        headless::setFrameLimit(4000);
        Outcome outcome;
        headless::setFrameScript([&](int frame) {
            if (frame == 0 && atOnce) core::writtenFramebuffer().drawn.clear();
            if (frame > 0) {
                std::uint64_t hash = 1469598103934665603ull;
                const std::uint32_t* p = headless::pixels();
                for (int i = 0; i < 400 * 300; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
                outcome.frames.push_back(hash);
            }
            // The old way draws every dot, from the spell table itself.
            if (whole) runState.indexedSpells = static_cast<std::size_t>(-1);
            // Clicks here and there: spell labels, stage labels, EX, and the
            // pace toggle now and then; a press every 7th frame.
            const int k = frame / 7;
            const int x = (k % 3 == 0) ? 20 : 105 + (k * 37) % 200;
            const int y = 41 + (k * 53) % 258;
            if (frame == 30 || frame == 2500) headless::setMouse(368, 258, 1);
            else headless::setMouse(x, y, frame % 7 == 0 ? 1 : 0);
        });
        runGame();
        practiceMenu.setBuildWhole(false);
        outcome.run = runState;
        outcome.menu = practiceMenu;
        return outcome;
    }

    // The course in the working directory, played recorded and at once:
    // the same frames, and the run went on long enough to count.
    static void expectRecordedDrawingAsAtOnce() {
        const Outcome recorded = play(false);
        const Outcome atOnce = play(false, true);
        ASSERT_EQ(recorded.frames.size(), atOnce.frames.size());
        for (std::size_t i = 0; i < atOnce.frames.size(); ++i)
            ASSERT_EQ(recorded.frames[i], atOnce.frames[i]) << "frame " << i;
        EXPECT_GT(recorded.run.steps, 400);
    }
};

TEST_F(WholeAndOnScreen, RecordedDrawingGivesTheFramesOfDrawingAtOnce) {
    writeCourse();
    expectRecordedDrawingAsAtOnce();
}

// The same with the shipped course: its sheets, status bar and toggles.
TEST_F(WholeAndOnScreen, RecordedDrawingGivesTheFramesOfDrawingAtOnceWithTheShippedCourse) {
    for (const char* name : {"spell.csv", "unit.csv", "units.png", "guests.png", "on.png", "off.png", "statusbar.PNG"}) {
        std::ifstream in(std::string(QUILLMERE_DATA_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        writeFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    expectRecordedDrawingAsAtOnce();
}

TEST_F(WholeAndOnScreen, SameFramesSameRunSameMenu) {
    writeCourse();
    const Outcome onScreen = play(false);
    const Outcome whole = play(true);
    ASSERT_EQ(onScreen.frames.size(), whole.frames.size());
    for (std::size_t i = 0; i < whole.frames.size(); ++i)
        ASSERT_EQ(onScreen.frames[i], whole.frames[i]) << "frame " << i;
    // The run went somewhere: attempts, a chosen target, labels past the screen.
    EXPECT_GT(onScreen.run.steps, 400);
    EXPECT_NE(onScreen.run.practiceTarget, 0);
    EXPECT_GT(onScreen.menu.size(), 30u);
    // Spells dropped out of the menu for good along the way.
    EXPECT_GT(onScreen.run.retiredSpells, 60u);
    EXPECT_EQ(onScreen.run.steps, whole.run.steps);
    EXPECT_EQ(onScreen.run.currentSpell, whole.run.currentSpell);
    EXPECT_EQ(onScreen.run.practiceTarget, whole.run.practiceTarget);
    EXPECT_EQ(onScreen.run.dodgeSkill, whole.run.dodgeSkill);
    EXPECT_EQ(onScreen.run.patternSkill, whole.run.patternSkill);
    ASSERT_EQ(onScreen.menu.size(), whole.menu.size());
    for (std::size_t i = 0; i < whole.menu.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(onScreen.menu[i].text, whole.menu[i].text);
        EXPECT_EQ(onScreen.menu[i].x, whole.menu[i].x);
        EXPECT_EQ(onScreen.menu[i].y, whole.menu[i].y);
        EXPECT_EQ(onScreen.menu[i].width, whole.menu[i].width);
        EXPECT_EQ(onScreen.menu[i].target, whole.menu[i].target);
        EXPECT_EQ(onScreen.menu[i].pressed, whole.menu[i].pressed);
        EXPECT_EQ(onScreen.menu[i].normalColour, whole.menu[i].normalColour);
        EXPECT_EQ(onScreen.menu[i].hoverColour, whole.menu[i].hoverColour);
    }
}

} // namespace
