// Prints the cost of one frame of the game's loop on the headless backend
// (shipped data, normal and fast pace), beside the bare framebuffer clear
// that starts every frame, and their ratio. With a pace named it plays one
// run of that pace and prints nothing, for a profiler (callgrind counts the
// game's own instructions):
//   app_frame_bench [DATA_DIR] [FRAMES] [normal|fast]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/game.h"
#include "platform/headless/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds per frame of the whole game for a run of the given length.
double gameFrame(int frames, bool fast) {
    resetGameObjects();
    headless::reset();
    headless::seedRandom(12345);
    headless::setFrameLimit(frames);
    if (fast) {
        // One click on the pace toggle in the second frame.
        headless::setFrameScript([](int frame) {
            headless::setMouse(368, 258, frame == 1 ? 1 : 0);
        });
    }
    auto start = Clock::now();
    runGame();
    auto end = Clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / frames;
}

// Nanoseconds per frame of the clear and present alone.
double bareFrame(int frames) {
    headless::reset();
    headless::setFrameLimit(frames);
    SetScreenMode(400, 300, 32, 60);
    InitPlatform();
    auto start = Clock::now();
    while (ProcessMessage() != -1) {
        DrawRectangle(0, 0, 600, 400, MakeColour(0, 0, 0), 1);
        PresentFrame();
    }
    auto end = Clock::now();
    EndPlatform();
    return std::chrono::duration<double, std::nano>(end - start).count() / frames;
}

} // namespace

int main(int argc, char** argv) {
    const char* dataDir = argc > 1 ? argv[1] : QUILLMERE_DATA_DIR;
    int frames = argc > 2 ? std::atoi(argv[2]) : 20000;
    if (chdir(dataDir) != 0) {
        std::perror(dataDir);
        return 1;
    }
    if (argc > 3) {
        gameFrame(frames, std::strcmp(argv[3], "fast") == 0);
        return 0;
    }
    std::vector<double> normal, fast, bare;
    for (int rep = 0; rep < 5; ++rep) {
        normal.push_back(gameFrame(frames, false));
        fast.push_back(gameFrame(frames, true));
        bare.push_back(bareFrame(frames));
    }
    double n = median(normal), f = median(fast), b = median(bare);
    std::printf("frames per run        %d (median of 5 runs)\n", frames);
    std::printf("bare clear + present  %9.0f ns/frame\n", b);
    std::printf("game frame, pace 50   %9.0f ns/frame  ratio %.2f\n", n, n / b);
    std::printf("game frame, pace 5    %9.0f ns/frame  ratio %.2f\n", f, f / b);
    std::printf("share of a 60 Hz frame (16.7 ms) at pace 5: %.3f%%\n", f / 16.6667e6 * 100.0);
    return 0;
}
