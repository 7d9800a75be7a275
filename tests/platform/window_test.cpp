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
#include "platform/window/paused_sign.h"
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
    std::vector<std::uint32_t> wholePixels;  // the picture of the last whole show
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
void showWhole(const core::Framebuffer& frame, const Placement& p, Size client) {
    fake.wholePixels = frame.pixels;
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

// A hold waits for the window system's events, shows its picture at once
// and puts it back when it is lost meanwhile, and after it the next frame is shown whole and the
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
    const std::string whole = "whole 400x300 scale 1 at 0,0";
    EXPECT_EQ(fake.shown, (std::vector<std::string>{whole, whole}));
    DrawRectangle(0, 0, 600, 400, 0, 1);
    DrawRectangle(20, 10, 60, 15, MakeColour(255, 255, 255), 1);
    const std::int64_t shownAt = fake.clock;
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{whole, whole, whole}))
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

// While held the window shows the last frame dimmed to half under the
// paused sign, given whole at the hold's start and whenever the system asks
// (a lost picture, a WM_PAINT); the framebuffer keeps the frame, and the
// frame after the hold is shown whole from it, the sign gone.
TEST_F(Window, AHeldWindowShowsThePausedSignOverItsLastFrame) {
    ASSERT_EQ(ProcessMessage(), 0);
    DrawRectangle(0, 0, 600, 400, MakeColour(10, 20, 30), 1);
    DrawRectangle(150, 100, 250, 200, MakeColour(255, 255, 255), 1);   // under the sign and beside it
    ASSERT_EQ(PresentFrame(), 0);
    const std::vector<std::uint32_t> frame = core::writtenFramebuffer().pixels;
    fake.shown.clear();

    std::vector<std::vector<std::uint32_t>> held;
    fake.events = [] {
        window::state().active = false;
        fake.events = nullptr;
    };
    fake.whileHeld = [&held](int wait) {
        held.push_back(fake.wholePixels);
        if (wait == 2) window::state().repaint = true;
        if (wait == 3) window::showWhole();
        if (wait == 4) window::state().active = true;
    };
    ASSERT_EQ(ProcessMessage(), 0);
    held.push_back(fake.wholePixels);
    ASSERT_EQ(fake.shown.size(), 3u) << "at the start, after the loss and at the paint";
    for (const std::string& shown : fake.shown) EXPECT_EQ(shown, "whole 400x300 scale 1 at 0,0");
    EXPECT_EQ(core::writtenFramebuffer().pixels, frame) << "the framebuffer was drawn on";

    const std::vector<std::uint32_t>& sign = held.back();
    ASSERT_EQ(sign.size(), frame.size());
    for (const std::vector<std::uint32_t>& picture : held) EXPECT_EQ(picture, sign);
    const core::Rect box = window::pausedSignBox(kScreenWidth, kScreenHeight);
    EXPECT_TRUE(box.left > 0 && box.top > 0 && box.right < kScreenWidth && box.bottom < kScreenHeight);
    int dimmed = 0;
    int edge = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + x;
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const bool onEdge = inside && (x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1);
            if (!inside) dimmed += sign[at] == ((frame[at] >> 1) & 0x7F7F7F);
            if (onEdge) edge += sign[at] == 0x666666;
        }
    }
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    EXPECT_EQ(dimmed, kScreenWidth * kScreenHeight - boxWidth * boxHeight);
    EXPECT_EQ(edge, 2 * boxWidth + 2 * boxHeight - 4);

    // The words, as DrawTextAt draws them, "Paused" at twice the size;
    // nothing else in the box but black.
    DrawRectangle(0, 0, 600, 400, 0, 1);
    DrawTextAt(0, 0, window::kPausedWord, MakeColour(0xDD, 0xDD, 0xDD), 0);
    DrawTextAt(0, 20, window::kPausedHint, MakeColour(0xDD, 0xDD, 0xDD), 0);
    const std::vector<std::uint32_t> words = core::writtenFramebuffer().pixels;
    const int wordWidth = static_cast<int>(std::string(window::kPausedWord).size()) * kTextByteWidth;
    const int hintWidth = static_cast<int>(std::string(window::kPausedHint).size()) * kTextByteWidth;
    const int centre = box.left + boxWidth / 2;
    const int wordLeft = centre - wordWidth;
    const int hintLeft = centre - hintWidth / 2;
    const int wordTop = box.top + 7;
    const int hintTop = wordTop + 24;
    int lit = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y) {
        for (int x = box.left + 1; x < box.right - 1; ++x) {
            std::uint32_t expected = 0;
            const int wx = (x - wordLeft) / 2;
            const int wy = (y - wordTop) / 2;
            if (x >= wordLeft && y >= wordTop && wx < wordWidth + 5 && wy < 11)
                expected |= words[static_cast<std::size_t>(wy) * kScreenWidth + wx];
            if (x >= hintLeft && y >= hintTop && x - hintLeft < hintWidth + 5 && y - hintTop < 11)
                expected |= words[static_cast<std::size_t>(20 + y - hintTop) * kScreenWidth + (x - hintLeft)];
            ASSERT_EQ(sign[static_cast<std::size_t>(y) * kScreenWidth + x], expected) << x << "," << y;
            lit += expected != 0;
        }
    }
    EXPECT_GT(lit, 100);

    fake.shown.clear();
    DrawRectangle(0, 0, 600, 400, MakeColour(10, 20, 30), 1);
    DrawRectangle(150, 100, 250, 200, MakeColour(255, 255, 255), 1);
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(fake.shown, (std::vector<std::string>{"whole 400x300 scale 1 at 0,0"}));
    EXPECT_EQ(fake.wholePixels, frame) << "the frame after the hold shows the sign";
}

// The click on a held window that goes on is the window's: the game sees
// no press from it, whether it came while holding or with the activation,
// until the left button is released (as the backends say by
// window::leftReleased); a window activated otherwise loses no click.
TEST_F(Window, TheClickThatGoesOnFromAHoldIsNotTheGames) {
    struct Case {
        const char* name;
        bool pressWhileHeld;    // the press comes before the activation
        bool pressAfter;        // or among the events that came with it
        bool pressNextFrame;    // or in the frame after the hold's
        bool stillDown;         // the button is down when the frame begins
        bool swallowed;         // the game waits for the button's release
    } cases[] = {
        {"clicked while held", true, false, false, false, false},
        {"pressed while held, still down", true, false, false, true, true},
        {"pressed as it was activated", false, true, false, true, true},
        {"pressed a frame after the activation", false, false, true, false, false},
        {"activated without a click", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.waits = 0;
        fake.buttons = 0;
        fake.events = [] {
            window::state().active = false;
            fake.events = nullptr;
        };
        fake.whileHeld = [&c](int wait) {
            if (wait == 1 && c.pressWhileHeld) window::state().leftPressed = true;
            if (wait == 2) {
                window::state().active = true;
                if (c.pressAfter) {
                    fake.events = [] {
                        window::state().leftPressed = true;
                        fake.events = nullptr;
                    };
                }
            }
        };
        fake.buttons = c.stillDown ? 1 : 0;
        ASSERT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(GetMouseButtons(), 0);
        EXPECT_EQ(window::state().leftSwallowed, c.swallowed);
        ASSERT_EQ(PresentFrame(), 0);
        if (c.pressNextFrame) {
            fake.events = [] {
                window::state().leftPressed = true;
                fake.events = nullptr;
            };
        }
        ASSERT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(GetMouseButtons() & 1, 0) << "a frame later";
        ASSERT_EQ(PresentFrame(), 0);
        // A quarter of a second on: a press is the game's again.
        fake.clock += 250000000;
        // Released, as the backend says, a press of the swallowed click
        // that came late with it: still the window's.
        fake.buttons = 0;
        fake.events = [&c] {
            if (c.swallowed) window::state().leftPressed = true;
            window::leftReleased();
            fake.events = nullptr;
        };
        ASSERT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(GetMouseButtons(), 0) << "released";
        EXPECT_FALSE(window::state().leftSwallowed);
        ASSERT_EQ(PresentFrame(), 0);
        // Pressed again: the game's.
        fake.events = [] {
            window::state().leftPressed = true;
            fake.events = nullptr;
        };
        ASSERT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(GetMouseButtons(), 1) << "the next click";
        ASSERT_EQ(PresentFrame(), 0);
    }
}

} // namespace
