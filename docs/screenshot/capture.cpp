// Takes the README's pictures of the game: the shipped course played on the
// headless backend, steered by clicks as a player would (the EX label,
// then the speed toggle), saved as PNG at two moments:
//   during.png  a run in progress: menu, a fresh death message, the strip
//   finished.png the frame after the run has finished, with its closing lines
//   quillmere-capture DATA_DIR OUT_DIR
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/game.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[2];
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    headless::reset();
    headless::seedRandom(20261220);
    bool during = false;
    int finishedAt = -1;
    bool ok = true;
    headless::setFrameScript([&](int frame) {
        // Frame 3: a click on the EX label, the menu's only label before the
        // first attempt; frame 10: on the speed toggle.
        if (frame == 3 || frame == 10) {
            headless::setMouse(frame == 10 ? 368 : 30, frame == 10 ? 258 : 45, 1);
            return;
        }
        headless::setMouse(0, 0, 0);
        // A run well under way, a death line just risen, spell labels shown.
        if (!during && runState.steps > 900 && messageLog.size() >= 2 && messageLog.back().y < 99.9 && messageLog.back().y > 97 &&
            practiceMenu.size() >= 12) {
            ok = headless::saveFramebufferPng(out + "/during.png") && ok;
            during = true;
        }
        if (runState.finished && finishedAt < 0) finishedAt = frame;
        if (finishedAt >= 0 && frame == finishedAt + 1) {
            ok = headless::saveFramebufferPng(out + "/finished.png") && ok;
            headless::setFrameLimit(frame);
        }
    });
    headless::setFrameLimit(200000);
    runGame();
    if (!during || finishedAt < 0) {
        std::fprintf(stderr, "capture: the run did not reach both moments\n");
        return 1;
    }
    return ok ? 0 : 1;
}
