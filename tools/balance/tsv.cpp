// The tab-separated summary: one line per strategy, "-" where no run finished.
#include "tools/balance/tsv.h"
#include "tools/balance/output.h"

#include <cstdio>

namespace balance {

// Each row must keep the header's order of columns. The best median needs all summaries, so it is
// found before the first row is written.
void printTsv(const std::vector<Summary>& summaries) {
    print("strategy\truns\tfinished\tattempts_p10\tattempts_p50\tattempts_p90\tcontinues_p50\t"
                "minutes_normal\tminutes_fast\tvs_best\toverrun_frames_p50\toverrun_frames_p90\t"
                "first_safe_p50\n");
    std::int32_t best = bestMedian(summaries);
    for (const Summary& s : summaries) {
        print("%s\t%lld\t%zu", s.name, s.runs, s.attempts.size());
        if (s.attempts.empty()) {
            // Ten dashes fill the columns after "finished", so every row has the header's thirteen
            // fields.
            print("\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n");
            continue;
        }
        std::int32_t median = percentile(s.attempts, 0.5);
        // Nine values without a line end; the first_safe column below completes the row.
        print("\t%d\t%d\t%d\t%d\t%.2f\t%.2f\t%.2f\t%lld\t%lld", percentile(s.attempts, 0.1), median,
                    percentile(s.attempts, 0.9), percentile(s.continues, 0.5),
                    minutes(median, framesNormal), minutes(median, framesFast), ratioToBest(s, best),
                    overrunFrames(s, 0.5), overrunFrames(s, 0.9));
        // Runs may have finished without any of them recording a safe spell, so this column has
        // its own dash.
        if (s.firstSafe.empty()) print("\t-\n");
        else print("\t%d\n", percentile(s.firstSafe, 0.5));
    }
}

} // namespace balance
