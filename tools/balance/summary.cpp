// Summaries of runs and the table of them that the tool prints by default.
#include "tools/balance/summary.h"
#include "tools/balance/output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/records.h"

namespace balance {

// The list must be sorted in rising order and hold at least one value, so callers test for an
// empty list first. With 5 values and p 0.5 the rank is ceil(2.5) = 3, which is index 2, the
// middle value.
std::int32_t percentile(const std::vector<std::int32_t>& sorted, double p) {
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    // Ranks count from 1 and indexes from 0. A p of 0 gives rank 0, where subtracting 1 would wrap
    // around to a huge index.
    return sorted[rank == 0 ? 0 : rank - 1];
}

Summary summarise(Strategy strategy, const std::vector<RunResult>& results) {
    Summary summary;
    summary.name = strategyName(strategy);
    summary.runs = static_cast<long long>(results.size());
    for (const RunResult& r : results) {
        // An unfinished run still counts in summary.runs but adds no values, so attempts.size() is
        // the number of finished runs.
        if (!r.finished) continue;
        summary.attempts.push_back(r.attempts);
        summary.continues.push_back(r.continues);
        summary.overrunAttempts.push_back(r.overrunAttempts);
        // This list can be shorter than the others, and empty even when runs finished, so it needs
        // its own test before percentile().
        if (r.firstSafeAttempt > 0) summary.firstSafe.push_back(r.firstSafeAttempt);
    }
    // Each list is sorted on its own, so equal positions in two lists no longer belong to the same
    // run.
    for (std::vector<std::int32_t>* values :
         {&summary.attempts, &summary.continues, &summary.overrunAttempts, &summary.firstSafe})
        std::sort(values->begin(), values->end());
    return summary;
}

double minutes(double attempts, double framesPerAttempt) {
    return attempts * framesPerAttempt / framesPerMinute;
}

// A best of 0 means that no median has been taken yet, so the first one is accepted whatever its
// size.
std::int32_t bestMedian(const std::vector<Summary>& summaries) {
    std::int32_t best = 0;
    for (const Summary& s : summaries) {
        if (s.attempts.empty()) continue;
        std::int32_t median = percentile(s.attempts, 0.5);
        if (best == 0 || median < best) best = median;
    }
    return best;
}

// The percentile is widened before multiplying, so that the product is not limited to 32 bits.
long long overrunFrames(const Summary& s, double p) {
    return static_cast<long long>(percentile(s.overrunAttempts, p)) * static_cast<long long>(framesNormal);
}

// A median of 300 against a best of 200 gives 1.5. A best of 0 gives 0 instead of a division by
// zero; otherwise s must have finished runs.
double ratioToBest(const Summary& s, std::int32_t best) {
    return best > 0 ? static_cast<double>(percentile(s.attempts, 0.5)) / best : 0.0;
}

void printTable(const std::vector<Summary>& summaries, const Options& options) {
    print("%zu spells, %d stages; %lld runs per strategy, seed %llu, at most %lld attempts a run\n",
                spells.size(), runState.maxStage, options.runs, options.seed, options.maxAttempts);
    print("%-10s %13s %24s %10s %22s %8s %14s\n", "", "", "attempts to finish", "continues",
                "median play time", "median", "labels over");
    print("%-10s %13s %8s %7s %7s %10s %11s %10s %8s %14s\n", "strategy", "runs finished", "p10",
                "p50", "p90", "median", "normal", "fast", "vs best", "panel (p50)");
    std::int32_t best = bestMedian(summaries);
    for (const Summary& s : summaries) {
        char finished[40];
        std::snprintf(finished, sizeof finished, "%zu/%lld", s.attempts.size(), s.runs);
        // Dashes keep the columns in place, and leaving the row here keeps percentile() away from
        // empty lists.
        if (s.attempts.empty()) {
            print("%-10s %13s %8s %7s %7s %10s %11s %10s %8s %14s\n", s.name, finished, "-", "-", "-",
                        "-", "-", "-", "-", "-");
            continue;
        }
        std::int32_t median = percentile(s.attempts, 0.5);
        // Numbers with a unit are made into text first, so that the row can pad number and unit
        // together to the column's width.
        char normal[32], fast[32], ratio[32], overrun[32];
        std::snprintf(normal, sizeof normal, "%.1f min", minutes(median, framesNormal));
        std::snprintf(fast, sizeof fast, "%.1f min", minutes(median, framesFast));
        std::snprintf(ratio, sizeof ratio, "x%.2f", ratioToBest(s, best));
        std::snprintf(overrun, sizeof overrun, "%.0f s", static_cast<double>(overrunFrames(s, 0.5)) / 60.0);
        print("%-10s %13s %8d %7d %7d %10d %11s %10s %8s %14s\n", s.name, finished,
                    percentile(s.attempts, 0.1), median, percentile(s.attempts, 0.9),
                    percentile(s.continues, 0.5), normal, fast, ratio, overrun);
    }
    print("Play time: %d frames an attempt at the normal pace, %d at the fast pace, 60 frames a second.\n"
                "Percentiles are over the finished runs. Labels over panel: time at the normal pace in which\n"
                "practice labels reach over the status panel.\n",
                kNormalPace, kFastPace);
}

} // namespace balance
