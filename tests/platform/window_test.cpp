// The window logic that every window backend shares, on a backend of the
// test's own: every backend call is recorded, and the window system's events
// are the test's.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"
#include "platform/window/window.h"

namespace {

struct FakeSystem {
    bool opens = true;
    window::Size client{400, 300};
    std::int64_t clock = 1000000000;
    int buttons = 0;
    // What the window system says: before each ProcessMessage, and at each
    // wait of a hold (with the number of the wait).
    std::function<void()> events;
    std::function<void(int wait)> whileHeld;
    int waits = 0;
    // What the window was sent.
    std::vector<std::string> shown;        // "whole WxH scale S at X,Y" or "bands N"
    std::vector<core::Rect> bands;
    std::vector<std::string> titles;
    std::vector<std::int64_t> sleeps;      // deadlines slept until
};
FakeSystem fake;

} // namespace

namespace window::backend {

bool openWindow(const core::Settings&) { return fake.opens; }
void raiseWindow() {
    state().active = true;
    show();
}
void closeWindow() {}
void setTitle(const std::string& title) { fake.titles.push_back(title); }
Size clientSize() { return fake.client; }
void handleEvents() {
    if (fake.events) fake.events();
}
bool waitForEvent() {
    if (fake.waits >= 100) return false;
    if (fake.whileHeld) fake.whileHeld(++fake.waits);
    return true;
}
bool readyToShow(const core::Framebuffer&) { return true; }
void showWhole(const core::Framebuffer&, const Placement& p, Size client) {
    fake.shown.push_back("whole " + std::to_string(client.width) + "x" + std::to_string(client.height) + " scale " +
                         std::to_string(p.scale) + " at " + std::to_string(p.left) + "," + std::to_string(p.top));
}
void showBands(const core::Framebuffer&, const Placement&, const std::vector<core::Rect>& bands) {
    fake.shown.push_back("bands " + std::to_string(bands.size()));
    fake.bands = bands;
}
void handOverShown() {}
int buttonsDown() { return fake.buttons; }
std::int64_t now() { return fake.clock; }
void sleepUntil(std::int64_t deadline) {
    fake.sleeps.push_back(deadline);
    if (deadline > fake.clock) fake.clock = deadline;
}
std::int64_t wallClock() { return 0; }
const char* pacingMethod() { return "test"; }

} // namespace window::backend

// Images that cannot be loaded report here; these tests load none.
int ReportProblem(const char*) { return 0; }

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakeSystem{};
        core::resetAll();
        SetRunWhileInactive(0);
        ASSERT_EQ(InitPlatform(), 0);
        fake.shown.clear();
    }
    void TearDown() override {
        EndPlatform();
        core::resetAll();
    }
    // One frame as the game makes it: its events, a clear and a rectangle
    // from row `top`, presented.
    static void frame(int top = 10) {
        ASSERT_EQ(ProcessMessage(), 0);
        DrawRectangle(0, 0, 600, 400, 0, 1);
        DrawRectangle(20, top, 60, top + 5, MakeColour(255, 255, 255), 1);
        ASSERT_EQ(PresentFrame(), 0);
    }
};

// The window gets all of the picture when it has none yet, has lost it or
// has changed its size; otherwise only the bands that differ, and nothing
// when nothing does.
TEST_F(Window, WholeWhenLostOrResizedBandsWhenChangedNothingWhenSame) {
    frame(10);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{"bands 1"})) << "the cleared area was shown at the start";
    EXPECT_EQ(fake.bands, (std::vector<core::Rect>{{20, 10, 60, 15}}));
    frame(10);
    EXPECT_EQ(fake.shown.size(), 1u) << "an unchanged frame sends nothing";

    fake.events = [] { window::state().repaint = true; };
    frame(10);
    fake.events = nullptr;
    fake.client = {1000, 600};
    frame(10);
    frame(10);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{"bands 1", "whole 400x300 scale 1 at 0,0",
                                                     "whole 1000x600 scale 2 at 100,0"}));
    // A window with no surface (minimised) gets nothing; the next frame it
    // can show sends what changed since the picture it holds.
    fake.client = {0, 0};
    frame(20);
    EXPECT_EQ(fake.shown.size(), 3u);
    fake.client = {1000, 600};
    frame(20);
    EXPECT_EQ(fake.shown.back(), "bands 1");
    EXPECT_EQ(fake.bands, (std::vector<core::Rect>{{20, 10, 60, 25}}));
}

TEST(WindowHold, HoldsOnlyWhenAskedAndTheWindowIsInactiveMinimisedOrHidden) {
    struct Case {
        bool runWhileInactive, active, minimised, hidden, holds;
    } cases[] = {
        {false, true, false, false, false}, {false, false, false, false, true}, {false, true, true, false, true},
        {false, true, false, true, true},   {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        core::resetAll();
        SetRunWhileInactive(c.runWhileInactive ? 1 : 0);
        window::state() = window::State{};
        window::state().active = c.active;
        window::state().minimised = c.minimised;
        window::state().hidden = c.hidden;
        EXPECT_EQ(window::mustHold(), c.holds)
            << c.runWhileInactive << c.active << c.minimised << c.hidden;
    }
    core::resetAll();
}

// A hold waits for the window system's events, puts the picture back when
// it is lost meanwhile, and after it the next frame is shown whole and the
// pacing starts a new schedule instead of hurrying.
TEST_F(Window, AHoldWaitsRepaintsAndStartsAfresh) {
    frame(10);
    frame(10);
    fake.shown.clear();
    fake.events = [] {
        window::state().active = false;
        fake.events = nullptr;
    };
    fake.whileHeld = [](int wait) {
        if (wait == 2) window::state().repaint = true;
        if (wait == 4) window::state().active = true;
        // 40 ms in all: without a new schedule the next frame would be
        // hurried out at once, to catch up.
        fake.clock += 10000000;
    };
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(fake.waits, 4);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{"whole 400x300 scale 1 at 0,0"}));
    DrawRectangle(0, 0, 600, 400, 0, 1);
    DrawRectangle(20, 10, 60, 15, MakeColour(255, 255, 255), 1);
    const std::int64_t shownAt = fake.clock;
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{"whole 400x300 scale 1 at 0,0", "whole 400x300 scale 1 at 0,0"}))
        << "the frame after the hold, the same as before it, is shown whole";
    EXPECT_EQ(fake.sleeps.back(), shownAt + 16666666);
}

TEST_F(Window, FramesArePacedToSixtyASecond) {
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_EQ(fake.sleeps.size(), 60u);
    EXPECT_EQ(fake.sleeps.back() - fake.sleeps.front(), 1000000000LL - 1000000000LL / 60);
}

TEST_F(Window, TheTitleIsGivenOnceEachTimeItChanges) {
    SetWindowTitle("");
    frame();
    EXPECT_TRUE(fake.titles.empty()) << "the window was made with its title";
    SetWindowTitle("Quillmere 2");
    frame();
    frame();
    EXPECT_EQ(fake.titles, (std::vector<std::string>{"Quillmere 2"}));
}

// The pointer is read through the placement of the drawing area, outside
// the window as over no control; a left press counts until the next frame.
TEST_F(Window, TheMouseIsMappedThroughThePlacementAndAPressLastsItsFrame) {
    fake.client = {1000, 600};                     // scale 2, 100 pixels of bar on the left
    window::State& state = window::state();
    state.pointerInside = true;
    state.pointerX = 837;
    state.pointerY = 517;
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 368);
    EXPECT_EQ(y, 258);
    state.pointerInside = false;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    fake.buttons = 4;
    EXPECT_EQ(GetMouseButtons(), 4);
    fake.events = [] { window::state().leftPressed = true; };
    ASSERT_EQ(ProcessMessage(), 0);
    fake.events = nullptr;
    EXPECT_EQ(GetMouseButtons(), 5) << "pressed and released within the frame";
    PresentFrame();
    ASSERT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetMouseButtons(), 4);
}

TEST(WindowLife, NoWindowNoLoopAndClosingEndsIt) {
    fake = FakeSystem{};
    core::resetAll();
    fake.opens = false;
    EXPECT_EQ(InitPlatform(), -1);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(PresentFrame(), -1);
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(EndPlatform(), -1);

    fake.opens = true;
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    window::state().closed = true;
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(EndPlatform(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    core::resetAll();
}

} // namespace
