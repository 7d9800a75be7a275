// The runs of a strategy, played in this process or spread over copies of
// the tool started as its child processes (children.h), with a progress bar
// on a terminal. Each run has its own seed (runSeed), so the results do not
// depend on how the runs are split.
#pragma once

#include <chrono>
#include <string>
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

// Plays every run of one strategy: here when options.jobs is 1, else spread
// over options.jobs workers, child processes of this program that each play
// every jobs-th run (playWorkerPart). Results come back by run index,
// whatever the number of workers. doneBefore counts the runs of the
// strategies before, for the bar, and grows by this strategy's. Ends the
// program when a worker fails.
std::vector<RunResult> playStrategy(Strategy strategy, const Options& options, long long& doneBefore,
                                    Progress& progress);

// A worker's part (--worker W): runs W, W + jobs, W + 2 jobs ... of the one
// strategy of options, each written on standard output as its line
// (run_lines.h) as soon as it is played.
void playWorkerPart(const Options& options);

// The runs of every strategy of options read from a file of run lines (the
// web page's workers' output), by strategy then run index. False, with the
// reason, when a line is not a run's or a run is missing or twice there.
bool readRuns(const std::string& file, const Options& options, std::vector<std::vector<RunResult>>& results,
              std::string& why);

} // namespace balance
