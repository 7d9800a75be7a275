// The game's placement of its drawing area over a grid of stage sizes, one
// line each: "WIDTH HEIGHT SCALE LEFT TOP", after a first line "area W H"
// (tests/web/shared_facts.test.js holds the page's copy of the rule to it).
#include <cstdio>

#include "platform/platform.h"
#include "platform/window/placement.h"

int main() {
    std::printf("area %d %d\n", kScreenWidth, kScreenHeight);
    // Every size up to a few times the area's in odd steps (odd and even
    // leftovers, exact fits one pixel either side), and some large stages.
    for (int width = 0; width <= 4 * kScreenWidth + 2; width += 7) {
        for (int height = 0; height <= 4 * kScreenHeight + 2; height += 5) {
            const window::Placement p = window::placeDrawingArea(kScreenWidth, kScreenHeight, width, height);
            std::printf("%d %d %d %d %d\n", width, height, p.scale, p.left, p.top);
        }
    }
    for (int k = 1; k <= 12; ++k) {
        for (int d = -1; d <= 1; ++d) {
            const int width = k * kScreenWidth + d;
            const int height = k * kScreenHeight + d;
            const window::Placement a = window::placeDrawingArea(kScreenWidth, kScreenHeight, width, height);
            std::printf("%d %d %d %d %d\n", width, height, a.scale, a.left, a.top);
            const window::Placement b = window::placeDrawingArea(kScreenWidth, kScreenHeight, width + 333, height);
            std::printf("%d %d %d %d %d\n", width + 333, height, b.scale, b.left, b.top);
        }
    }
    return 0;
}
