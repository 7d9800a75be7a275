// The frames that the web page's tests compare the browser's canvas with:
// the game on the headless backend in FOLDER with the random seed SEED, and
// each listed frame's pixels written as OUT/frame-N.rgb (400 x 300 x red,
// green, blue bytes, row by row), N counting the frames presented. A
// click:X,Y,F among them presses the left button at drawing-area pixel
// (X, Y) for frame F + 1 (after F frames were presented) and releases it for
// the next, the pointer staying there, as a click on the page does while
// the test build stands still after frame F. A memory:BYTES limits the
// process's data to BYTES (as the test build's memory is limited). What
// the game says about its files goes to standard error, as the window
// backends write it.
//   quillmere_web_reference SEED FOLDER OUT (N | click:X,Y,F | memory:BYTES)...
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: quillmere_web_reference SEED FOLDER OUT (N | click:X,Y,F | memory:BYTES)...\n");
        return 2;
    }
    const std::string out = argv[3];
    std::vector<int> frames;
    struct Click {
        int x, y, frame;
    };
    std::vector<Click> clicks;
    for (int i = 4; i < argc; ++i) {
        Click click{};
        unsigned long long bytes = 0;
        if (std::sscanf(argv[i], "click:%d,%d,%d", &click.x, &click.y, &click.frame) == 3) {
            clicks.push_back(click);
        } else if (std::sscanf(argv[i], "memory:%llu", &bytes) == 1) {
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (setrlimit(RLIMIT_DATA, &limit) != 0) return 1;
        } else {
            frames.push_back(std::atoi(argv[i]));
        }
    }
    if (frames.empty()) return 2;
    if (chdir(argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    bool written = true;
    headless::echoProblems(true);
    headless::seedRandom(std::strtoull(argv[1], nullptr, 10));
    headless::setFrameLimit(*std::max_element(frames.begin(), frames.end()));
    // Called before each frame, with the frames presented so far: the
    // framebuffer then holds the last one presented.
    headless::setFrameScript([&](int frame) {
        for (const Click& click : clicks) {
            if (frame == click.frame) headless::setMouse(click.x, click.y, 1);
            if (frame == click.frame + 1) headless::setMouse(click.x, click.y, 0);
        }
        if (std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
        std::vector<unsigned char> rgb;
        rgb.reserve(static_cast<std::size_t>(headless::width()) * headless::height() * 3);
        for (int y = 0; y < headless::height(); ++y)
            for (int x = 0; x < headless::width(); ++x) {
                const std::uint32_t pixel = headless::pixel(x, y);
                rgb.push_back(static_cast<unsigned char>(pixel >> 16));
                rgb.push_back(static_cast<unsigned char>(pixel >> 8));
                rgb.push_back(static_cast<unsigned char>(pixel));
            }
        const std::string name = out + "/frame-" + std::to_string(frame) + ".rgb";
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (!file || std::fwrite(rgb.data(), 1, rgb.size(), file) != rgb.size()) written = false;
        if (file && std::fclose(file) != 0) written = false;
    });
    if (runGame() != 0 || !written) return 1;
    return 0;
}
