// Runs the game on the headless backend in a folder for a number of frames
// (the pace toggle clicked in the second frame, so that attempts come every
// 5 frames) and prints its peak resident memory and its frame times: what
// bench/table_memory.sh measures for each hostile table.
//   peak_memory_probe DIR [FRAMES]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/game.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory_probe DIR [FRAMES]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), last{};
    double loading = 0.0, total = 0.0, slowest = 0.0;
    headless::reset();
    headless::seedRandom(1);
    headless::setFrameLimit(frames);
    headless::setFrameScript([&](int frame) {
        Clock::time_point now = Clock::now();
        if (frame == 0) {
            loading = std::chrono::duration<double>(now - start).count();
        } else {
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            total += ms;
            slowest = std::max(slowest, ms);
        }
        last = now;
        headless::setMouse(368, 258, frame == 1 ? 1 : 0);
    });
    runGame();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld load_s %.2f frame_mean_ms %.3f frame_max_ms %.3f frames %d\n",
                usage.ru_maxrss, loading, frames > 1 ? total / (frames - 1) : 0.0, slowest, frames);
    return 0;
}
