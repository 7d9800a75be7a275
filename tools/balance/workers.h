// The worker pool: the runs of one strategy spread over worker processes,
// with a progress bar on a terminal.
#pragma once

#include <chrono>
#include <vector>

#include "tools/balance/balance.h"
#include "tools/balance/options.h"

namespace balance {

// A bar of runs done on standard error, when it is a terminal; nothing
// otherwise.
class Progress {
public:
    explicit Progress(long long total);
    // Shows done of the total, at most ten times a second (and at the end).
    void update(long long done, const char* strategy);
    // Clears the bar's line.
    void finish();

private:
    long long total;
    bool shown;
    std::chrono::steady_clock::time_point last{};
};

// Plays every run of one strategy, spread over options.jobs worker processes
// (the game's objects are program-wide, so each process plays its runs one
// after another). Results come back by run index, whatever the number of
// workers. doneBefore counts the runs of the strategies before, for the
// bar, and grows by this strategy's. Ends the program when a worker fails.
std::vector<RunResult> playStrategy(Strategy strategy, const Options& options, long long& doneBefore,
                                    Progress& progress);

} // namespace balance
