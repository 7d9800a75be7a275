// The summaries of a strategy's runs: percentiles of the finished runs,
// play times, the comparison with the best strategy, and the table printed
// for a reader.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/run_state.h"
#include "tools/balance/balance.h"
#include "tools/balance/options.h"

namespace balance {

constexpr double framesNormal = kNormalPace;
constexpr double framesFast = kFastPace;
constexpr double framesPerMinute = 60.0 * 60.0;

struct Summary {
    const char* name;
    long long runs = 0;
    // Of the finished runs, each sorted.
    std::vector<std::int32_t> attempts;
    std::vector<std::int32_t> continues;
    std::vector<std::int32_t> overrunAttempts;
    std::vector<std::int32_t> firstSafe;      // attempts; runs where a spell became safe
};

Summary summarise(Strategy strategy, const std::vector<RunResult>& results);

// Nearest rank: the smallest value with at least p of the values at or below it.
std::int32_t percentile(const std::vector<std::int32_t>& sorted, double p);
// Minutes of play for a number of attempts at a pace.
double minutes(double attempts, double framesPerAttempt);
// The lowest median of attempts among the strategies with finished runs, 0
// when none finished.
std::int32_t bestMedian(const std::vector<Summary>& summaries);
// Frames at the normal pace in which the labels reach over the status panel,
// at percentile p of the finished runs.
long long overrunFrames(const Summary& s, double p);
// A strategy's median against the best median (1 for the best).
double ratioToBest(const Summary& s, std::int32_t best);

// The summary table for a reader, with its heading and notes.
void printTable(const std::vector<Summary>& summaries, const Options& options);

} // namespace balance
