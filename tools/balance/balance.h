// The balance tool's simulation: whole runs of the game's own rules, steered
// by a strategy that picks practice labels as a player's click would.
#pragma once

#include <cstdint>

#include "tools/balance/strategies.h"

namespace balance {

// What one run came to.
struct RunResult {
    bool finished = false;
    std::int32_t attempts = 0;    // attempts made (runState.steps)
    std::int32_t continues = 0;
    // Attempts after which a practice label reached over the status panel;
    // each such menu stands for one attempt's frames.
    std::int32_t overrunAttempts = 0;
    // The first attempt after which a spell of a reached stage had no label
    // any more (it could no longer be failed); 0 when none did.
    std::int32_t firstSafeAttempt = 0;
};

// The seed of run `index` under the base seed: the same for every strategy,
// so strategies are compared on the same random numbers.
std::uint64_t runSeed(std::uint64_t baseSeed, std::uint64_t index);

// Plays one run from a fresh run state on the loaded tables, until it is
// finished or maxAttempts attempts have been made.
RunResult playRun(Strategy strategy, std::uint64_t seed, std::int32_t maxAttempts);

} // namespace balance
