// Fuzz target: the whole game on the headless backend. The input gives
// spell.csv and unit.csv, then (after "##play\n") the steering of one run:
// the first byte is a count n of scripted random values (3 bytes each,
// little-endian), the rest is one mouse state per frame (x, y, buttons;
// x and y scaled to the drawing area, slightly beyond its edges). The run
// ends after frameLimit presented frames.
//
// The run is played twice, as the game plays it (menu labels and danger
// dots made only where they are on the screen) and the whole way; every
// frame must come out the same, and so must the menu at the end, up to the
// first press with the pointer outside the drawing area (as in the margin
// of a resized window): there the whole list may have a label past the
// bottom edge, which the game, handling only the labels on the screen,
// rightly leaves alone. In the
// first run, a window's picture is kept from only the rows that the row
// signatures say changed, and it must equal every frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "fuzz/table_checks.h"
#include "fuzz/work_dir.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "platform/frame_rows.h"
#include "sim/run_state.h"
#include "ui/practice_menu.h"

namespace {

constexpr int frameLimit = 300;

std::uint64_t hashBytes(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

[[noreturn]] void fail(int frame, const char* what) {
    std::fprintf(stderr, "quillmere fuzz: frame %d: %s\n", frame, what);
    std::abort();
}

// What a window backend shows: the picture kept from the rectangles that
// ShownFrame reports for each presented frame.
class Screen {
public:
    void check(int frame) {
        const core::Framebuffer& fb = core::writtenFramebuffer();
        const std::vector<core::Rect>& changed = shown_.update(fb);
        if (!shown_.valid()) return;
        pixels_.resize(fb.pixels.size());
        for (const core::Rect& r : changed)
            for (int y = r.top; y < r.bottom; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * fb.width + r.left;
                std::copy(fb.pixels.begin() + at, fb.pixels.begin() + at + (r.right - r.left), pixels_.begin() + at);
            }
        if (pixels_ != fb.pixels) fail(frame, "the shown picture differs from the frame (a row changed its pixels but not its signature)");
    }

private:
    core::ShownFrame shown_;
    std::vector<std::uint32_t> pixels_;
};

struct Outcome {
    std::vector<std::uint64_t> frames;   // a hash of every presented frame
    std::vector<MenuButton> menu;
    // The frames before the first press outside the drawing area.
    std::size_t comparable = static_cast<std::size_t>(-1);
};

Outcome play(const fuzzing::Input& input, bool whole) {
    const std::string& play = input.play;
    std::size_t at = 0;
    std::vector<int> randomValues;
    int count = play.empty() ? 0 : static_cast<unsigned char>(play[at++]);
    for (int i = 0; i < count && at + 3 <= play.size(); ++i, at += 3)
        randomValues.push_back(static_cast<unsigned char>(play[at]) |
                               static_cast<unsigned char>(play[at + 1]) << 8 |
                               static_cast<unsigned char>(play[at + 2]) << 16);
    const std::string mouse = play.substr(at);

    resetGameObjects();
    headless::reset();
    practiceMenu.setBuildWhole(whole);
    headless::seedRandom(hashBytes(play));
    headless::scriptRandom(randomValues);
    headless::setFrameLimit(frameLimit);
    Outcome outcome;
    Screen screen;
    headless::setFrameScript([&](int frame) {
        if (frame > 0) {
            const core::Framebuffer& fb = core::writtenFramebuffer();
            std::uint64_t hash = 1469598103934665603ull;
            for (std::uint32_t p : fb.pixels) hash = (hash ^ p) * 1099511628211ull;
            outcome.frames.push_back(hash);
        }
        if (whole) {
            // Every dot drawn from the spell table itself.
            runState.indexedSpells = static_cast<std::size_t>(-1);
        } else {
            screen.check(frame);
        }
        std::size_t i = static_cast<std::size_t>(frame) * 3;
        if (i + 3 > mouse.size())
            return;
        int x = static_cast<unsigned char>(mouse[i]) * 420 / 256 - 10;
        int y = static_cast<unsigned char>(mouse[i + 1]) * 320 / 256 - 10;
        const int buttons = static_cast<unsigned char>(mouse[i + 2]) & 7;
        if ((buttons & 1) && (x < 0 || y < 0 || x >= headless::width() || y >= headless::height()))
            outcome.comparable = std::min(outcome.comparable, outcome.frames.size());
        headless::setMouse(x, y, buttons);
    });
    int result = runGame();
    headless::setFrameScript(nullptr);
    practiceMenu.setBuildWhole(false);
    if (result != 0) {
        std::fprintf(stderr, "quillmere fuzz: runGame gave %d\n", result);
        std::abort();
    }
    outcome.menu = practiceMenu;
    resetGameObjects();
    headless::reset();
    return outcome;
}

bool sameLabel(const MenuButton& a, const MenuButton& b) {
    return std::strcmp(a.text, b.text) == 0 && a.x == b.x && a.y == b.y && a.width == b.width &&
           a.target == b.target && a.pressed == b.pressed && a.visible == b.visible &&
           a.normalColour == b.normalColour && a.hoverColour == b.hoverColour;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterWorkDir();
    fuzzing::copyIn(QUILLMERE_FIXTURES "/sheet.png", "sheet.png");
    for (const char* name : {"on.png", "off.png", "statusbar.PNG", "units.png", "guests.png"})
        fuzzing::copyIn(std::string(QUILLMERE_DATA_DIR "/") + name, name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input = fuzzing::splitInput(data, size);
    if (!fuzzing::writeFile("spell.csv", input.spell) ||
        !fuzzing::writeFile("unit.csv", input.unit))
        std::abort();

    const Outcome onScreen = play(input, false);
    const Outcome whole = play(input, true);
    const std::size_t compared = std::min(onScreen.comparable, onScreen.frames.size());
    if (compared == onScreen.frames.size() && onScreen.frames.size() != whole.frames.size())
        fail(-1, "the two runs presented different numbers of frames");
    for (std::size_t i = 0; i < compared && i < whole.frames.size(); ++i)
        if (onScreen.frames[i] != whole.frames[i])
            fail(static_cast<int>(i), "the on-screen run drew another frame than the whole run");
    if (compared == onScreen.frames.size() &&
        (onScreen.menu.size() != whole.menu.size() ||
         !std::equal(onScreen.menu.begin(), onScreen.menu.end(), whole.menu.begin(), sameLabel)))
        fail(frameLimit, "the on-screen run ended with another menu than the whole run");
    return 0;
}
