// The yardstick for the game's CPU cost in a window: the least a program can
// do to show a 400 x 300 picture at 60 frames a second the way the game's
// window backend does it. Each frame it clears a 32-bit buffer, copies it
// into the window surface (framebuffer acceleration off, no renderer, no
// blending), presents it and sleeps to the next absolute 1/60 s deadline.
// It ends when its window is closed or it receives SIGTERM. It prints the
// wall-clock time of its first frame on stderr.
//
//   minimal_sdl [full|band|none]
//     full  (the default) presents the whole surface every frame
//     band  presents one 400 x 20 band of it (SDL_UpdateWindowSurfaceRects)
//     none  presents nothing after the first frame
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

std::int64_t now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

void sleepUntil(std::int64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    until.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

enum class Present { Full, Band, None };

} // namespace

int main(int argc, char** argv) {
    constexpr int width = 400;
    constexpr int height = 300;
    Present present = Present::Full;
    if (argc > 1 && std::strcmp(argv[1], "band") == 0) present = Present::Band;
    if (argc > 1 && std::strcmp(argv[1], "none") == 0) present = Present::None;

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_SHOWN);
    if (!window) return 1;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGB888);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);

    const std::int64_t start = now();
    std::int64_t frames = 0;
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        std::fill(pixels.begin(), pixels.end(), 0u);
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target) {
            SDL_BlitSurface(frame, nullptr, target, nullptr);
            if (present == Present::Full || frames == 0) {
                SDL_UpdateWindowSurface(window);
            } else if (present == Present::Band) {
                const SDL_Rect band{0, 140, width, 20};
                SDL_UpdateWindowSurfaceRects(window, &band, 1);
            }
        }
        if (frames == 0) {
            // For the start-up figure of bench/desktop/cpu.sh.
            timespec wall{};
            clock_gettime(CLOCK_REALTIME, &wall);
            std::fprintf(stderr, "first-frame-realtime %lld.%09ld\n", static_cast<long long>(wall.tv_sec), wall.tv_nsec);
        }
        ++frames;
        sleepUntil(start + frames * 1000000000LL / 60);
    }
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
