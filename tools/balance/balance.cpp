// Whole runs on the game's own code: resolveAttempt for every attempt, the
// practice menu for every choice of target.
#include "tools/balance/balance.h"

#include <cstddef>

#include "data/records.h"
#include "platform/headless.h"
#include "sim/attempt.h"
#include "sim/run_state.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace balance {

const char* strategyName(Strategy strategy) {
    switch (strategy) {
    case Strategy::None: return "none";
    case Strategy::Ex: return "ex";
    case Strategy::Stage: return "stage";
    case Strategy::Greedy: return "greedy";
    }
    return "?";
}

bool parseStrategies(const std::string& name, std::vector<Strategy>& out) {
    const Strategy all[] = {Strategy::None, Strategy::Ex, Strategy::Stage, Strategy::Greedy};
    if (name == "all") {
        out.assign(std::begin(all), std::end(all));
        return true;
    }
    for (Strategy strategy : all) {
        if (name == strategyName(strategy)) {
            out.assign(1, strategy);
            return true;
        }
    }
    return false;
}

std::uint64_t runSeed(std::uint64_t baseSeed, std::uint64_t index) {
    // splitmix64 of the pair: neighbouring seeds and runs give unrelated
    // streams.
    std::uint64_t z = baseSeed * 0x9E3779B97F4A7C15ull + index + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

std::int64_t spellCount() { return static_cast<std::int64_t>(spells.size()); }

// The EX label's targets: n + maxStage and above.
bool isExTarget(std::int32_t target) { return target >= spellCount() + runState.maxStage; }

int findLabel(std::int64_t target) {
    for (std::size_t i = 0; i < practiceMenu.size(); ++i)
        if (practiceMenu[i].visible && practiceMenu[i].target == target) return static_cast<int>(i);
    return -1;
}

int findExLabel() {
    for (std::size_t i = 0; i < practiceMenu.size(); ++i)
        if (practiceMenu[i].visible && isExTarget(practiceMenu[i].target)) return static_cast<int>(i);
    return -1;
}

// The shown spell label whose spell has the highest hit rate (the first of
// equals in menu order), or -1 when no spell label is shown.
int riskiestSpellLabel() {
    int best = -1;
    double bestHitRate = 0.0;
    for (std::size_t i = 0; i < practiceMenu.size(); ++i) {
        const MenuButton& label = practiceMenu[i];
        if (!label.visible || label.target < 0 || label.target >= spellCount()) continue;
        double hitRate = 100.0 - successRate(spells[static_cast<std::size_t>(label.target)]);
        if (best < 0 || hitRate > bestHitRate) {
            best = static_cast<int>(i);
            bestHitRate = hitRate;
        }
    }
    return best;
}

} // namespace

int wantedLabel(Strategy strategy) {
    switch (strategy) {
    case Strategy::None:
        return -1;
    case Strategy::Ex:
        return findExLabel();
    case Strategy::Stage: {
        int label = -1;
        if (runState.currentSpell >= 0 && runState.currentSpell < spellCount())
            label = findLabel(spellCount() + spells[static_cast<std::size_t>(runState.currentSpell)].stage);
        return label >= 0 ? label : findExLabel();
    }
    case Strategy::Greedy: {
        int label = riskiestSpellLabel();
        return label >= 0 ? label : findExLabel();
    }
    }
    return -1;
}

void clickLabel(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= practiceMenu.size()) return;
    choosePracticeLabel(practiceMenu[static_cast<std::size_t>(position)]);
}

namespace {

void steer(Strategy strategy) {
    int label = wantedLabel(strategy);
    // Clicking the label that is already chosen would change nothing.
    if (label >= 0 && practiceMenu[static_cast<std::size_t>(label)].target != runState.practiceTarget)
        clickLabel(label);
}

} // namespace

RunResult playRun(Strategy strategy, std::uint64_t seed, std::int32_t maxAttempts) {
    runState = RunState{};
    messageLog.clear();
    initRunState();
    rebuildPracticeMenu();
    headless::seedRandom(seed);

    steer(strategy);
    while (!runState.finished && runState.steps < maxAttempts && !spells.empty()) {
        resolveAttempt();
        // No frame drains the log here: the death lines would pile up.
        messageLog.clear();
        steer(strategy);
    }
    RunResult result;
    result.finished = runState.finished;
    result.attempts = runState.steps;
    result.continues = runState.continues;
    return result;
}

} // namespace balance
