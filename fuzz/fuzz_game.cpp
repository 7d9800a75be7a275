// Fuzz target: the whole game on the headless backend. The input gives
// spell.csv and unit.csv, then (after "##play\n") the steering of one run:
// the first byte is a count n of scripted random values (3 bytes each,
// little-endian), the rest is one mouse state per frame (x, y, buttons;
// x and y scaled to the drawing area, slightly beyond its edges). The run
// ends after frameLimit presented frames.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game.h"
#include "fuzz/table_checks.h"
#include "fuzz/work_dir.h"
#include "platform/headless.h"

namespace {

constexpr int frameLimit = 300;

std::uint64_t hashBytes(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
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
    headless::seedRandom(hashBytes(play));
    headless::scriptRandom(randomValues);
    headless::setFrameLimit(frameLimit);
    headless::setFrameScript([&mouse](int frame) {
        std::size_t i = static_cast<std::size_t>(frame) * 3;
        if (i + 3 > mouse.size())
            return;
        int x = static_cast<unsigned char>(mouse[i]) * 420 / 256 - 10;
        int y = static_cast<unsigned char>(mouse[i + 1]) * 320 / 256 - 10;
        headless::setMouse(x, y, static_cast<unsigned char>(mouse[i + 2]) & 7);
    });
    int result = runGame();
    headless::setFrameScript(nullptr);
    if (result != 0) {
        std::fprintf(stderr, "quillmere fuzz: runGame gave %d\n", result);
        std::abort();
    }
    resetGameObjects();
    headless::reset();
    return 0;
}
