// Whole runs on the game's own code: resolveAttempt for every attempt, the
// practice menu for every choice of target.
#include "tools/balance/balance.h"

#include <cstddef>

#include "data/records.h"
#include "platform/headless/headless.h"
#include "sim/attempt.h"
#include "sim/run_state.h"
#include "ui/layout.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace balance {

std::uint64_t runSeed(std::uint64_t baseSeed, std::uint64_t index) {
    // splitmix64 of the pair: neighbouring seeds and runs give unrelated
    // streams.
    std::uint64_t z = baseSeed * 0x9E3779B97F4A7C15ull + index + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

void steer(const Player& player) {
    int label = player.wantedLabel();
    // Clicking the label that is already chosen would change nothing.
    if (label >= 0 && practiceMenu[static_cast<std::size_t>(label)].target != runState.practiceTarget)
        clickLabel(label);
}

// A label whose row reaches the status panel's top or below is drawn over it.
bool menuRunsOverPanel() {
    for (const MenuButton& label : practiceMenu)
        if (label.visible && label.y + kTextHeight > kStatusBarY) return true;
    return false;
}

// A spell of a reached stage that can no longer be failed has left the menu.
bool someReachedSpellSafe() {
    for (const SpellRecord& spell : spells)
        if (stageFlag(spell.stage) && successRate(spell) == 100.0) return true;
    return false;
}

} // namespace

RunResult playRun(Strategy strategy, std::uint64_t seed, std::int32_t maxAttempts) {
    runState = RunState{};
    messageLog.clear();
    initRunState();
    rebuildPracticeMenu();
    headless::seedRandom(seed);

    RunResult result;
    Player player(strategy);
    player.watch();
    steer(player);
    while (!runState.finished && runState.steps < maxAttempts && !spells.empty()) {
        resolveAttempt();
        // No frame drains the log here: the death lines would pile up.
        messageLog.clear();
        if (menuRunsOverPanel()) ++result.overrunAttempts;
        if (result.firstSafeAttempt == 0 && someReachedSpellSafe()) result.firstSafeAttempt = runState.steps;
        player.watch();
        steer(player);
    }
    result.finished = runState.finished;
    result.attempts = runState.steps;
    result.continues = runState.continues;
    return result;
}

} // namespace balance
