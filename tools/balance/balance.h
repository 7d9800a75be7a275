// The balance tool's simulation: whole runs of the game's own rules, steered
// by a strategy that picks practice labels as a player's click would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

enum class Strategy { None, Ex, Stage, Greedy };

const char* strategyName(Strategy strategy);
// False for an unknown name; "all" gives every strategy in order.
bool parseStrategies(const std::string& name, std::vector<Strategy>& out);

// What one run came to.
struct RunResult {
    bool finished = false;
    std::int32_t attempts = 0;    // attempts made (runState.steps)
    std::int32_t continues = 0;
};

// The seed of run `index` under the base seed: the same for every strategy,
// so strategies are compared on the same random numbers.
std::uint64_t runSeed(std::uint64_t baseSeed, std::uint64_t index);

// Plays one run from a fresh run state on the loaded tables, until it is
// finished or maxAttempts attempts have been made.
RunResult playRun(Strategy strategy, std::uint64_t seed, std::int32_t maxAttempts);

// The practice label the strategy wants now, by its position in
// practiceMenu, or -1 for none (keep the current target).
int wantedLabel(Strategy strategy);
// Does what a click on that label does: sets practiceTarget to its target
// and rebuilds the menu.
void clickLabel(int position);

} // namespace balance
