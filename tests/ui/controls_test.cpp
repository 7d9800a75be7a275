// Mouse input: the speed toggle's images, hit area and pace, and clicks on
// the practice labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/walker.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/controls.h"
#include "ui/practice_menu.h"
#include "ui/progress_strip.h"

namespace {

using headless::DrawCall;
using uitest::callsOf;
using uitest::spellWithHitRate;
using uitest::sizeRunState;

const Colour white = MakeColour(255, 255, 255);
const Colour chosen = MakeColour(128, 192, 128);
const Colour hover = MakeColour(128, 255, 128);

// One frame of input: the mouse as given, the labels and toggles handled.
void frame(int x, int y, int buttons) {
    headless::setMouse(x, y, buttons);
    ASSERT_EQ(ProcessMessage(), 0);
    headless::clearTrace();
    handleButtons();
    PresentFrame();
}

// A working directory with the toggle pictures: on.png red, off.png blue
// (16 x 16 corners of a black screen; black is transparent).
class Buttons : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_FALSE(folder_.path().empty());
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        writePicture("on.png", MakeColour(255, 0, 0));
        writePicture("off.png", MakeColour(0, 0, 255));
        headless::clearTrace();
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir_);
        uitest::UiTest::TearDown();
    }
    static void writePicture(const char* name, Colour colour) {
        DrawRectangle(0, 0, 400, 300, MakeColour(0, 0, 0), 1);
        DrawRectangle(0, 0, 16, 16, colour, 1);
        ASSERT_TRUE(headless::saveFramebufferPng(name));
        DrawRectangle(0, 0, 400, 300, MakeColour(0, 0, 0), 1);
    }
    // Two spells of stage 1 with labels A at (100, 40) and B at (100, 50),
    // and the EX label at (10, 40).
    static void setUpMenu() {
        spells = {spellWithHitRate("A", 1, 10.0), spellWithHitRate("B", 1, 20.0)};
        sizeRunState(1);
        runState.stageReached[1] = true;
        rebuildPracticeMenu();
        ASSERT_EQ(practiceMenu.size(), 3u);
        ASSERT_EQ(practiceMenu[0].width, 135);
    }
    static std::vector<DrawCall> texts() { return callsOf(DrawCall::Text); }
    ScratchFolder folder_;
    std::filesystem::path oldDir_;
};

TEST_F(Buttons, LoadsBothTogglesAndTheStatusBar) {
    DrawRectangle(0, 0, 400, 300, MakeColour(0, 0, 0), 1);
    ASSERT_TRUE(headless::saveFramebufferPng("statusbar.PNG"));
    loadButtonImages();
    for (const ToggleButton& toggle : speedToggles) {
        EXPECT_EQ(toggle.x, 360);
        EXPECT_EQ(toggle.y, 250);
        EXPECT_EQ(toggle.width, 16);
        EXPECT_EQ(toggle.height, 16);
        EXPECT_TRUE(toggle.pressed);
        EXPECT_NE(toggle.normalImage, -1);
        EXPECT_NE(toggle.hoverImage, -1);
        EXPECT_NE(toggle.normalImage, toggle.hoverImage);   // each loaded separately
    }
    EXPECT_FALSE(speedToggles[0].active);
    EXPECT_TRUE(speedToggles[1].active);
    EXPECT_NE(statusBarImage, -1);
    EXPECT_EQ(stepInterval, 50);

    // At start the normal-pace picture shows, blue.
    frame(0, 0, 0);
    EXPECT_EQ(headless::pixel(360, 250), MakeColour(0, 0, 255));
    EXPECT_EQ(headless::pixel(375, 265), MakeColour(0, 0, 255));
}

TEST_F(Buttons, MissingPicturesLeaveAnInvisibleToggleThatStillWorks) {
    ASSERT_EQ(std::remove("on.png"), 0);
    ASSERT_EQ(std::remove("off.png"), 0);
    loadButtonImages();
    EXPECT_EQ(speedToggles[0].normalImage, -1);
    EXPECT_EQ(speedToggles[1].hoverImage, -1);
    EXPECT_EQ(statusBarImage, -1);
    frame(368, 258, 0);
    frame(368, 258, 1);
    EXPECT_EQ(stepInterval, 5);
    EXPECT_EQ(headless::pixel(368, 258), 0u);
}

TEST_F(Buttons, ToggleHitAreaIsStrictOnAllSides) {
    struct Case { int x, y; bool hits; } cases[] = {
        {361, 251, true}, {375, 265, true}, {368, 258, true},
        {360, 258, false}, {376, 258, false}, {368, 250, false}, {368, 266, false},
    };
    loadButtonImages();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        frame(c.x, c.y, 0);
        frame(c.x, c.y, 1);
        EXPECT_EQ(stepInterval, c.hits ? 5 : 50);
        EXPECT_EQ(speedToggles[0].active, c.hits);
        EXPECT_EQ(speedToggles[1].active, !c.hits);
        if (c.hits) {   // back to the normal pace
            frame(c.x, c.y, 0);
            frame(c.x, c.y, 1);
            ASSERT_EQ(stepInterval, 50);
        }
    }
}

TEST_F(Buttons, HeldButtonSwitchesOnceAndTheOtherPictureShows) {
    loadButtonImages();
    const ToggleButton fast = speedToggles[0];
    const ToggleButton normal = speedToggles[1];

    frame(368, 258, 0);
    std::vector<DrawCall> images = callsOf(DrawCall::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, normal.hoverImage);   // the mouse is over it
    EXPECT_EQ(images[0].x1, 360);
    EXPECT_EQ(images[0].y1, 250);
    EXPECT_EQ(images[0].flag, 1);

    frame(368, 258, 1);
    EXPECT_EQ(stepInterval, 5);
    for (int held = 0; held < 5; ++held) frame(368, 258, 1);
    EXPECT_EQ(stepInterval, 5);
    images = callsOf(DrawCall::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, fast.hoverImage);
    EXPECT_EQ(headless::pixel(360, 250), MakeColour(255, 0, 0));
    EXPECT_EQ(headless::pixel(375, 265), MakeColour(255, 0, 0));
    EXPECT_EQ(headless::pixel(376, 265), 0u);          // on.png's black part

    // Away from it: the normal picture of the fast toggle.
    frame(10, 10, 0);
    images = callsOf(DrawCall::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, fast.normalImage);

    // A second, separate click returns to the normal pace.
    frame(368, 258, 1);
    EXPECT_EQ(stepInterval, 50);
    EXPECT_TRUE(speedToggles[1].active);
}

TEST_F(Buttons, ClickingTheFastToggleDrawsTheNormalOneInTheSameFrame) {
    loadButtonImages();
    frame(368, 258, 0);
    frame(368, 258, 1);   // to the fast pace
    frame(368, 258, 0);
    frame(368, 258, 1);   // back: the first toggle acts, then the second is drawn
    const std::vector<DrawCall> images = callsOf(DrawCall::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].image, speedToggles[0].hoverImage);
    EXPECT_EQ(images[1].image, speedToggles[1].hoverImage);
    EXPECT_EQ(stepInterval, 50);
    // The held button does not switch it straight back.
    frame(368, 258, 1);
    EXPECT_EQ(stepInterval, 50);
}

TEST_F(Buttons, NewPaceShowsInTheStripFromTheNextFrame) {
    loadButtonImages();
    spells = {spellWithHitRate("s", 1, 10.0, 3)};
    sizeRunState(1);
    walkers = {Walker{0, 0, 0, 0, 0, 0, 0}};
    // The strip is drawn before the buttons are handled, as in a frame.
    auto firstCellWidth = [](int buttons) {
        headless::setMouse(368, 258, buttons);
        EXPECT_EQ(ProcessMessage(), 0);
        headless::clearTrace();
        drawProgressStrip();
        handleButtons();
        PresentFrame();
        const std::vector<DrawCall> boxes = callsOf(DrawCall::Rectangle);
        EXPECT_GE(boxes.size(), 2u);
        return boxes.size() < 2 ? -1 : boxes[1].x2 - boxes[1].x1;
    };
    EXPECT_EQ(firstCellWidth(0), 48);
    EXPECT_EQ(firstCellWidth(1), 48);   // the click comes after the strip
    EXPECT_EQ(firstCellWidth(1), 3);
    EXPECT_EQ(firstCellWidth(0), 3);
    EXPECT_EQ(firstCellWidth(1), 3);
    EXPECT_EQ(firstCellWidth(0), 48);
}

TEST_F(Buttons, LabelsDrawnInHoverOrNormalColour) {
    setUpMenu();
    frame(150, 45, 0);
    const std::vector<DrawCall> drawn = texts();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, practiceMenu[0].text);
    EXPECT_EQ(drawn[0].x1, 100);
    EXPECT_EQ(drawn[0].y1, 40);
    EXPECT_EQ(drawn[0].colour, hover);
    EXPECT_EQ(drawn[1].colour, white);
    EXPECT_EQ(drawn[1].y1, 50);
    EXPECT_EQ(drawn[2].text, "EXステージ");
    EXPECT_EQ(drawn[2].colour, white);

    // Not visible: neither drawn nor clickable.
    practiceMenu[1].visible = false;
    frame(150, 55, 0);
    EXPECT_EQ(texts().size(), 2u);
    frame(150, 55, 1);
    EXPECT_EQ(runState.practiceTarget, 0);
}

TEST_F(Buttons, LabelHitAreaIsStrict) {
    // A's label: x 100, y 40, width 135, height 10.
    struct Case { int x, y; bool hits; } cases[] = {
        {101, 41, true}, {234, 49, true}, {100, 45, false}, {235, 45, false},
        {150, 40, false}, {150, 50, false},
    };
    setUpMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        runState.practiceTarget = 9;
        rebuildPracticeMenu();
        frame(c.x, c.y, 0);
        frame(c.x, c.y, 1);
        EXPECT_EQ(runState.practiceTarget, c.hits ? 0 : 9);
    }
}

TEST_F(Buttons, ClickSelectsTheLabelAndTheMenuShowsTheChoice) {
    setUpMenu();
    EXPECT_EQ(practiceMenu[0].normalColour, chosen);
    frame(150, 55, 0);
    frame(150, 55, 1);
    EXPECT_EQ(runState.practiceTarget, 1);
    ASSERT_EQ(practiceMenu.size(), 3u);
    EXPECT_EQ(practiceMenu[0].normalColour, white);
    EXPECT_EQ(practiceMenu[1].normalColour, chosen);
    EXPECT_TRUE(practiceMenu[1].pressed);

    // The EX label: target n + maxStage + 1.
    frame(30, 45, 0);
    frame(30, 45, 1);
    EXPECT_EQ(runState.practiceTarget, 2 + 1 + 1);
    EXPECT_EQ(practiceMenu[2].normalColour, chosen);
    EXPECT_EQ(practiceMenu[1].normalColour, white);
}

TEST_F(Buttons, AfterAClickTheWalkGoesOnInTheRebuiltList) {
    setUpMenu();
    runState.practiceTarget = 1;
    rebuildPracticeMenu();
    frame(150, 45, 0);
    frame(150, 45, 1);   // A at position 0 is clicked
    EXPECT_EQ(runState.practiceTarget, 0);
    const std::vector<DrawCall> drawn = texts();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].colour, hover);
    // B is drawn from the new list, where it is no longer the chosen one.
    EXPECT_EQ(drawn[1].y1, 50);
    EXPECT_EQ(drawn[1].colour, white);
}

TEST_F(Buttons, DragOntoALabelSelectsNothing) {
    setUpMenu();
    frame(300, 100, 0);
    frame(300, 100, 1);   // pressed beside the label
    frame(150, 55, 1);    // dragged onto B
    EXPECT_EQ(runState.practiceTarget, 0);
    frame(150, 55, 0);
    frame(150, 55, 1);    // a new press over it
    EXPECT_EQ(runState.practiceTarget, 1);
}

// A frame of the game loop itself: the walker's tick (and with it, every
// stepInterval frames, an attempt that rebuilds the menu) before the buttons.
void gameFrame(int x, int y, int buttons) {
    headless::setMouse(x, y, buttons);
    ASSERT_EQ(ProcessMessage(), 0);
    runFrame();
    PresentFrame();
}

// The fast pace with one walker and the two labels of setUpMenu, A at
// (100, 40) and B at (100, 50), whose places no attempt changes: the hit
// rates do not depend on the skills, and no spell is ever done.
class FastPace : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        spells = {spellWithHitRate("A", 1, 10.0, 1000000), spellWithHitRate("B", 1, 20.0, 1000000)};
        sizeRunState(1);
        runState.stageReached[1] = true;
        rebuildPracticeMenu();
        walkers = {Walker{}};
        stepInterval = 5;
    }
    // Frames with the button up until the next frame is the given one of the
    // attempt cycle (0: the frame whose tick makes the attempt).
    static void releaseUntilPhase(int phase) {
        do gameFrame(300, 100, 0);
        while ((walkers[0].tickCount + 1) % 5 != phase);
    }
};

constexpr int labelA[2] = {150, 45};
constexpr int labelB[2] = {150, 55};

TEST_F(FastPace, APressBeginningOnAnyFrameOfTheAttemptCycleChoosesItsLabel) {
    for (int round = 0; round < 2; ++round) {
        for (int phase = 0; phase < 5; ++phase) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", phase " << phase);
            releaseUntilPhase(phase);
            const int wanted = runState.practiceTarget == 0 ? 1 : 0;
            const int* at = wanted == 0 ? labelA : labelB;
            const int stepsBefore = runState.steps;
            gameFrame(at[0], at[1], 1);
            // The attempt, and its rebuild, came in that frame only at phase 0.
            EXPECT_EQ(runState.steps - stepsBefore, phase == 0 ? 1 : 0);
            EXPECT_EQ(runState.practiceTarget, wanted);
            EXPECT_EQ(practiceMenu[static_cast<std::size_t>(wanted)].normalColour, chosen);
        }
    }
}

TEST_F(FastPace, APressHeldAcrossRebuildsActsOnce) {
    releaseUntilPhase(3);
    gameFrame(labelB[0], labelB[1], 1);
    ASSERT_EQ(runState.practiceTarget, 1);
    // Held, and dragged onto A, through three attempts.
    const int stepsBefore = runState.steps;
    for (int held = 0; held < 15; ++held) gameFrame(labelA[0], labelA[1], 1);
    EXPECT_EQ(runState.steps - stepsBefore, 3);
    EXPECT_EQ(runState.practiceTarget, 1);
    // Released and pressed again on A, in an attempt's frame.
    releaseUntilPhase(0);
    gameFrame(labelA[0], labelA[1], 1);
    EXPECT_EQ(runState.practiceTarget, 0);
}

TEST_F(FastPace, APressThatBeganOffTheLabelsStaysHeldThroughAnAttempt) {
    releaseUntilPhase(4);
    gameFrame(300, 100, 1);   // beside every label
    gameFrame(labelB[0], labelB[1], 1);   // onto B in the attempt's frame
    EXPECT_EQ(runState.practiceTarget, 0);
}

// A click, and then an attempt that rebuilds the menu with another label
// where the chosen one was: the button still held does not choose it.
TEST_F(Buttons, TheClickThatRebuiltTheMenuDoesNotActOnALabelThatAppearsUnderIt) {
    spells = {spellWithHitRate("A", 0, 10.0), spellWithHitRate("B", 1, 20.0)};
    sizeRunState(3);
    runState.stageReached[1] = true;
    rebuildPracticeMenu();   // 1ステージ at (10, 40), EXステージ at (10, 50)
    frame(30, 55, 0);
    frame(30, 55, 1);
    const int ex = 2 + 3 + 1;
    ASSERT_EQ(runState.practiceTarget, ex);

    // As an attempt that reaches stage 0 does, before the buttons.
    runState.stageReached[0] = true;
    rebuildPracticeMenu();
    ASSERT_EQ(std::string(practiceMenu[3].text), "1ステージ");
    ASSERT_EQ(practiceMenu[3].y, 50);   // now under the pointer
    headless::setMouse(30, 55, 1);
    ASSERT_EQ(ProcessMessage(), 0);
    handleButtons();
    PresentFrame();
    EXPECT_EQ(runState.practiceTarget, ex);
    frame(30, 55, 1);
    EXPECT_EQ(runState.practiceTarget, ex);

    frame(30, 55, 0);
    frame(30, 55, 1);
    EXPECT_EQ(runState.practiceTarget, 2 + 1);
}

// Before the controls have read the button, at start-up, every label starts
// held: a press already going on as the game starts chooses nothing.
TEST_F(Buttons, AtStartUpTheLabelsStartHeld) {
    setUpMenu();
    for (const MenuButton& label : practiceMenu) EXPECT_TRUE(label.pressed);
    frame(150, 55, 1);
    EXPECT_EQ(runState.practiceTarget, 0);
    frame(150, 55, 0);
    rebuildPracticeMenu();   // after a frame that saw the button up
    for (const MenuButton& label : practiceMenu) EXPECT_FALSE(label.pressed);
    frame(150, 55, 1);
    EXPECT_EQ(runState.practiceTarget, 1);
}

TEST_F(Buttons, RightAndMiddleButtonsDoNothing) {
    setUpMenu();
    loadButtonImages();
    for (int buttons : {2, 4, 6}) {
        SCOPED_TRACE(buttons);
        frame(150, 55, 0);
        frame(150, 55, buttons);
        frame(368, 258, 0);
        frame(368, 258, buttons);
        EXPECT_EQ(runState.practiceTarget, 0);
        EXPECT_EQ(stepInterval, 50);
    }
    // Nor do they hold the left button's edge.
    frame(150, 55, 2);
    frame(150, 55, 3);
    EXPECT_EQ(runState.practiceTarget, 1);
}

} // namespace
