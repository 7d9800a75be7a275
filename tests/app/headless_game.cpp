// The game on the headless backend in the working directory: what it says
// about its files goes to standard error, line for line as the window
// backend writes it. Used by the course tests.
//   quillmere_headless_game            three frames
//   quillmere_headless_game SEED N     N frames with the random seed SEED,
//                                      the CRC-32 of each frame's pixels
//                                      on standard output, one a line
#include <cstdio>
#include <cstdlib>

#include "app/game.h"
#include "platform/crc32.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    headless::echoProblems(true);
    if (argc != 3) {
        headless::setFrameLimit(3);
        return runGame();
    }
    headless::seedRandom(std::strtoull(argv[1], nullptr, 10));
    const int frames = std::atoi(argv[2]);
    headless::setFrameLimit(frames);
    headless::setFrameScript([](int frame) {
        const std::uint32_t* pixels = headless::pixels();
        const std::size_t bytes = static_cast<std::size_t>(headless::width()) * headless::height() * 4;
        std::printf("%d %08x\n", frame,
                    core::detail::crc32(reinterpret_cast<const unsigned char*>(pixels), bytes));
    });
    return runGame();
}
