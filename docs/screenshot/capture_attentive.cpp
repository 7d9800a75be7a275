// Takes the README's picture of a run steered by the balance tool's
// attentive player: the shipped course on the headless backend, the speed
// toggle clicked, then every practice choice made by a mouse click on its
// label, the frame shown at a given attempt saved as PNG.
//   quillmere-capture-attentive DATA_DIR STEP OUT.png
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "tools/balance/balance.h"
#include "ui/layout.h"
#include "ui/practice_menu.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quillmere-capture-attentive DATA_DIR STEP OUT.png\n");
        return 2;
    }
    const int step = std::atoi(argv[2]);
    std::string out = argv[3];
    if (!out.empty() && out[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) out = std::string(here) + "/" + out;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    headless::reset();
    // The seed of the balance tool's first run under its default seed.
    headless::seedRandom(balance::runSeed(1, 0));
    balance::Player player(balance::Strategy::Attentive);
    int watchedSteps = -1;
    bool pressing = false, saved = false, ok = true;
    headless::setFrameScript([&](int frame) {
        if (saved) return;
        // Frames 2 and 3: a click on the speed toggle.
        if (frame == 2 || frame == 3) {
            if (frame == 2) headless::setMouse(kToggleX + kToggleSize / 2, kToggleY + kToggleSize / 2, 1);
            else headless::setMouse(-10, -10, 0);
            return;
        }
        if (frame < 4) return;
        // The frame presented last shows the run after attempt `step`.
        if (runState.steps >= step) {
            ok = headless::saveFramebufferPng(out);
            saved = true;
            headless::setFrameLimit(frame);
            return;
        }
        if (pressing) {
            headless::setMouse(-10, -10, 0);
            pressing = false;
            return;
        }
        if (runState.steps == watchedSteps) return;
        watchedSteps = runState.steps;
        player.watch();
        int label = player.wantedLabel();
        if (label >= 0 && practiceMenu[static_cast<size_t>(label)].target != runState.practiceTarget) {
            const MenuButton& chosen = practiceMenu[static_cast<size_t>(label)];
            headless::setMouse(chosen.x + 1, chosen.y + 1, 1);
            pressing = true;
        }
    });
    headless::setFrameLimit(1000000);
    runGame();
    if (!saved) {
        std::fprintf(stderr, "quillmere-capture-attentive: the run ended before attempt %d\n", step);
        return 1;
    }
    return ok ? 0 : 1;
}
