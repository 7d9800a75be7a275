// The headless backend: the frame limit and script, start failure, the
// scripted mouse, focus and random numbers, saving the framebuffer.
#include <filesystem>
#include <set>

#include "tests/platform/platform_test.h"

namespace {

using qmtest::Platform;

// Runs the loop as the game does; gives the number of frames drawn.
int runLoop(int maxFrames = 1000) {
    int frames = 0;
    while (ProcessMessage() != -1 && frames < maxFrames) {
        ++frames;
        PresentFrame();
    }
    return frames;
}

TEST(Headless, FrameLimitEndsTheLoopAndTheScriptSeesEveryFrame) {
    headless::reset();
    std::vector<int> seen;
    headless::setFrameScript([&seen](int frame) { seen.push_back(frame); });
    headless::setFrameLimit(3);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(), 3);
    EXPECT_EQ(headless::framesPresented(), 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ProcessMessage(), -1);
    EndPlatform();

    headless::reset();
    headless::setFrameLimit(0);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(), 0);
    EndPlatform();

    // A negative limit never ends the loop by itself.
    headless::reset();
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(500), 500);
    EndPlatform();
    headless::reset();
}

TEST(Headless, InitCanFailAndNothingRunsWithoutInit) {
    headless::reset();
    headless::setInitFails(true);
    EXPECT_EQ(InitPlatform(), -1);
    EXPECT_EQ(headless::pixels(), nullptr);
    EXPECT_EQ(ProcessMessage(), -1);
    headless::reset();
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(InitPlatform(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EndPlatform();
    EXPECT_EQ(ProcessMessage(), -1);
    headless::reset();
}

TEST(Headless, ConfigurationIsKeptInTheSettings) {
    headless::reset();
    ChangeWindowMode(0);
    SetWindowTitle("Quillmere");
    SetLogFileOutput(1);
    SetRunWhileInactive(0);
    SetScreenMode(320, 200, 16, 75);
    SetTextSize(12);
    SetTextThickness(5);
    const core::Settings& s = core::settings();
    EXPECT_FALSE(s.windowed);
    EXPECT_EQ(s.title, "Quillmere");
    EXPECT_TRUE(s.logFile);
    EXPECT_FALSE(s.runWhileInactive);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
    EXPECT_EQ(s.colourBits, 16);
    EXPECT_EQ(s.refreshRate, 75);
    EXPECT_EQ(s.textSize, 12);
    EXPECT_EQ(s.textThickness, 5);
    headless::reset();
    EXPECT_TRUE(core::settings().windowed);
    EXPECT_EQ(core::settings().width, 400);
    EXPECT_EQ(core::settings().height, 300);
}

// The mouse reads as scripted; a left press made and released within one
// frame still reads as down for that frame only.
TEST(Headless, ScriptedMouseAndQuickClicks) {
    headless::reset();
    std::vector<int> buttons;
    std::vector<std::pair<int, int>> positions;
    headless::setFrameScript([](int frame) {
        if (frame == 1) headless::setMouse(10, 20, 1);
        if (frame == 2) headless::setMouse(11, 21, 0);
        if (frame == 3) {
            headless::setMouse(12, 22, 1);
            headless::setMouse(12, 22, 0);
        }
        if (frame == 5) headless::setMouse(400, 300, 2);
    });
    headless::setFrameLimit(6);
    ASSERT_EQ(InitPlatform(), 0);
    while (ProcessMessage() != -1) {
        int x = 0, y = 0;
        GetMousePosition(&x, &y);
        positions.push_back({x, y});
        buttons.push_back(GetMouseButtons());
        PresentFrame();
    }
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 0, 1, 0, 2}));
    EXPECT_EQ(positions[0], std::make_pair(-1, -1));   // outside until moved
    EXPECT_EQ(positions[1], std::make_pair(10, 20));
    EXPECT_EQ(positions[3], std::make_pair(12, 22));
    EXPECT_EQ(positions[5], std::make_pair(400, 300));
    EndPlatform();
    headless::reset();
}

// While unfocused with SetRunWhileInactive(0), ProcessMessage holds: no
// frame passes until the script gives focus back.
TEST(Headless, FocusHoldsTheLoop) {
    headless::reset();
    SetRunWhileInactive(0);
    std::vector<int> seen;
    headless::setFrameScript([&seen](int frame) {
        seen.push_back(frame);
        if (frame == 2 && headless::heldCalls() == 0) headless::setFocused(false);
        if (headless::heldCalls() == 4) headless::setFocused(true);
    });
    headless::setFrameLimit(4);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(), 4);
    EXPECT_EQ(headless::heldCalls(), 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 2, 2, 2, 3, 4}));
    EndPlatform();

    // Focus never given back: the loop ends instead of hanging.
    headless::reset();
    SetRunWhileInactive(0);
    headless::setFrameScript([](int frame) {
        if (frame == 1) headless::setFocused(false);
    });
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(), 1);
    EXPECT_GT(headless::heldCalls(), 0);
    EndPlatform();

    headless::reset();
    SetRunWhileInactive(0);
    headless::setFocused(false);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(ProcessMessage(), -1);
    EndPlatform();

    // Running while inactive: no hold.
    headless::reset();
    SetRunWhileInactive(1);
    headless::setFocused(false);
    headless::setFrameLimit(3);
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(runLoop(), 3);
    EXPECT_EQ(headless::heldCalls(), 0);
    EndPlatform();
    headless::reset();
}

std::vector<int> draws(int n, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(RandomUpTo(n));
    return v;
}

TEST(Headless, RandomNumbersScriptedSeededAndInRange) {
    headless::reset();
    headless::scriptRandom({5, 200, -3, 7});
    ASSERT_EQ(InitPlatform(), 0);
    // Scripted values first, each clamped to the call's range.
    EXPECT_EQ(RandomUpTo(100), 5);
    EXPECT_EQ(RandomUpTo(100), 100);
    EXPECT_EQ(RandomUpTo(100), 0);
    EXPECT_EQ(RandomUpTo(0), 0);
    std::set<int> values;
    for (int v : draws(3, 4000)) values.insert(v);
    EXPECT_EQ(values, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(RandomUpTo(0), 0);
    EXPECT_EQ(RandomUpTo(-5), 0);
    EndPlatform();

    // A seed given before the start holds through it.
    headless::reset();
    headless::seedRandom(99);
    ASSERT_EQ(InitPlatform(), 0);
    std::vector<int> first = draws(100000, 20);
    EndPlatform();
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_EQ(draws(100000, 20), first);
    headless::seedRandom(99);
    EXPECT_EQ(draws(100000, 20), first);
    EndPlatform();

    // Unseeded starts take the clock.
    headless::reset();
    ASSERT_EQ(InitPlatform(), 0);
    std::vector<int> a = draws(100000, 20);
    EndPlatform();
    ASSERT_EQ(InitPlatform(), 0);
    EXPECT_NE(draws(100000, 20), a);
    EndPlatform();
    headless::reset();
}

// A seed gives the same numbers in every build, whatever its standard
// library (these are the numbers of libstdc++'s uniform distribution over
// mt19937_64, which the Linux build drew before; a browser's build uses
// libc++, whose distribution draws others).
TEST(Headless, RandomUpToDrawsTheSameNumbersInEveryBuild) {
    headless::reset();
    headless::seedRandom(99);
    ASSERT_EQ(InitPlatform(), 0);
    const struct {
        int n;
        std::vector<int> values;
    } cases[] = {
        {100000, {43454, 98113, 67010, 13926, 64316}},
        {9, {4, 7, 2, 2, 3}},
        {1, {0, 1, 0, 0, 1}},
        {2147483647, {1176923565, 1792135880, 1152821246, 1164560601, 1053329573}},
        {3, {0, 1, 0, 3, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(draws(c.n, 5), c.values) << "RandomUpTo(" << c.n << ")";
    EndPlatform();
    headless::reset();
}

class Saving : public Platform {};

TEST_F(Saving, FramebufferSavesAsPngAndLoadsBack) {
    EndPlatform();
    start(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            DrawRectangle(x, y, x + 1, y + 1, MakeColour(x * 7, y * 11, 255 - x - y), 1);
    std::vector<std::uint32_t> drawn = snapshot();
    ScratchFolder dir;
    ASSERT_TRUE(headless::saveFramebufferPng(dir.file("frame.png")));
    EXPECT_FALSE(headless::saveFramebufferPng(dir.file("no/such/folder/frame.png")));
    DrawRectangle(0, 0, 37, 23, MakeColour(1, 1, 1), 1);
    ImageHandle image = LoadImageFile(dir.file("frame.png").c_str(), 0);
    ASSERT_NE(image, -1);
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(snapshot(), drawn);
    EndPlatform();
    EXPECT_FALSE(headless::saveFramebufferPng(dir.file("after.png")));
}

TEST_F(Saving, PixelReadsOutsideAreZero) {
    DrawRectangle(0, 0, 600, 400, MakeColour(9, 9, 9), 1);
    EXPECT_EQ(headless::pixel(-1, 0), 0u);
    EXPECT_EQ(headless::pixel(0, 300), 0u);
    EXPECT_EQ(headless::pixel(400, 0), 0u);
    EXPECT_EQ(headless::pixel(399, 299), MakeColour(9, 9, 9));
}

// ReportProblem keeps the Shift-JIS messages; with echo on it also writes
// the line that the window backend writes: led by the working directory,
// in UTF-8, control bytes escaped so that it stays one line.
class Problems : public Platform {};

TEST_F(Problems, AreKeptAndEchoedAsOneUtf8Line) {
    ScratchFolder dir;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.file(""));
    // As the system names it: UTF-8 on Windows, the name's bytes on Linux.
    const std::string folder = std::filesystem::current_path().u8string();

    const char* message = "\x83\x58\x83\x79\x83\x8B.csv: bad\nline";  // スペル.csv
    ReportProblem(message);
    EXPECT_EQ(headless::problems(), std::vector<std::string>{message});
    EXPECT_EQ(core::problemLine(message), "quillmere: in " + std::string(folder) + ": " +
                                              "\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xAB.csv: bad\\x0Aline");
    testing::internal::CaptureStderr();
    ReportProblem(message);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    headless::echoProblems(true);
    testing::internal::CaptureStderr();
    ReportProblem(message);
    headless::echoProblems(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), core::problemLine(message) + "\n");
    EXPECT_EQ(headless::problems().size(), 3u);
    headless::reset();
    EXPECT_TRUE(headless::problems().empty());
    std::filesystem::current_path(here);
}

} // namespace
