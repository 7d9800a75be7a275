// The game's entry in a web browser. main() starts the game in the folder
// the page names (argv[1]: where it put the course's files) and returns;
// from then on the worker's side (backend.js) calls quillmereFrame at every
// animation frame, and each due frame is the one frame of the desktop's loop.
#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>

#include "app/game.h"
#include "platform/core.h"
#include "platform/platform.h"
#include "platform/web/frame_step.h"

#ifdef QUILLMERE_WEB_TEST_HOOK
// The test build only: globalThis.quillmereTest of the game's worker (the
// page's tests mirror it there, tests/web/lib.js), when set before the
// program starts, fixes the random seed ({seed}) and makes the
// game stand still once a number of frames has been presented ({stopAt});
// {frames} counts the frames presented, {starts} the games started.
// Each instance counts its own frames from 0. The names are quoted, so that
// they stay as they are when the program's JavaScript is made small.
EM_JS(double, qm_test_seed, (), {
    const test = globalThis['quillmereTest'];
    if (test) {
        test['frames'] = 0;
        test['starts'] = (test['starts'] | 0) + 1;
    }
    return test && typeof test['seed'] === 'number' ? test['seed'] : -1;
});
EM_JS(int, qm_test_stopped, (), {
    const test = globalThis['quillmereTest'];
    return test && typeof test['stopAt'] === 'number' && (test['frames'] | 0) >= test['stopAt'] ? 1 : 0;
});
EM_JS(void, qm_test_presented, (), {
    const test = globalThis['quillmereTest'];
    if (test) test['frames'] = (test['frames'] | 0) + 1;
});
#endif

namespace {
bool started = false;
}

extern "C" EMSCRIPTEN_KEEPALIVE int quillmereFrame(double milliseconds) {
    if (!started) return 0;
#ifdef QUILLMERE_WEB_TEST_HOOK
    if (qm_test_stopped()) return 1;
#endif
    switch (web::stepAt(milliseconds)) {
    case web::Step::Hold: return 0;
    case web::Step::Wait: return 1;
    case web::Step::Run: break;
    }
    if (ProcessMessage() == -1) return 0;
    runFrame();
    PresentFrame();
#ifdef QUILLMERE_WEB_TEST_HOOK
    qm_test_presented();
#endif
    return 1;
}

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) return EXIT_FAILURE;
#ifdef QUILLMERE_WEB_TEST_HOOK
    const double seed = qm_test_seed();
    if (seed >= 0) core::seedRandom(static_cast<std::uint64_t>(seed));
#endif
    if (startGame() == -1) return -1;
    started = true;
    return 0;
}
