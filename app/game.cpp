// The entry sequence and the frame loop.
#include "app/game.h"

#include "app/course_check.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "data/unit_table.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"
#include "ui/progress_strip.h"
#include "ui/status_panel.h"

// Start-up loads the tables and builds the run, menu and walker from them; the loop then draws and
// advances that shared global state once per frame until ProcessMessage returns -1. A startGame
// that returns 0 must come before the first runFrame. resetGameObjects clears the same globals, so
// another run can follow in one process.
int startGame() {
    ChangeWindowMode(1);
    SetWindowTitle("Quillmere");
    SetLogFileOutput(0);
    SetRunWhileInactive(0);
    SetScreenMode(kScreenWidth, kScreenHeight, 32, 60);
    if (InitPlatform() == -1) return -1;

    SetDrawTarget(-2);
    SetTextSize(10);
    SetTextThickness(3);
    loadGameFiles();
    initRunState();
    // Findings are only reported; start-up goes on whatever they say.
    reportCourseFindings();
    rebuildPracticeMenu();
    spawnWalker();
    return 0;
}

int runGame() {
    if (startGame() == -1) return -1;
    while (ProcessMessage() != -1) {
        runFrame();
        PresentFrame();
    }

    EndPlatform();
    return 0;
}

void runFrame() {
    // Wider and taller than the drawing area: the platform clips it.
    DrawRectangle(0, 0, 600, 400, MakeColour(0, 0, 0), 1);
    drawMessageLog();
    drawProgressStrip();
    // The count is read again before every step: a tick may change it.
    for (int i = 0; i < static_cast<int>(walkers.size()); ++i) {
        // Drawn before its tick, so the frame shows the walker as it stood before this step.
        drawWalker(i);
        tickWalker(i);
    }
    drawStatusPanel();
    handleButtons();
}

void loadGameFiles() {
    loadButtonImages();
    loadSpellTable();
    loadUnitTable();
}

void resetGameObjects() {
    clearTables();
    runState = RunState{};
    // Without this, a run ended at the fast pace would pass it on to the next.
    stepInterval = kNormalPace;
    walkers.clear();
    messageLog.clear();
    practiceMenu.clear();
    statusBarImage = -1;
    for (ToggleButton& toggle : speedToggles) toggle = ToggleButton{};
}
