// The course check's report: findings from the check, then the best
// strategy's median play time, then the number of errors and warnings.
#include "tools/balance/check_report.h"
#include "tools/balance/output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/course_check.h"
#include "app/game.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "tools/balance/summary.h"
#include "tools/balance/workers.h"

namespace balance {

namespace {

// A course should be playable in a sitting or a few: the best strategy's
// median run over this many attempts (or no median at all) is worth a word.
constexpr std::int32_t reasonableAttempts = 10000;

} // namespace

int reportCourseCheck(const Options& options) {
    // The game's own start-up loads, so the game's objects hold the course
    // for the play-time estimate afterwards.
    headless::reset();
    loadGameFiles();
    initRunState();
    std::vector<CourseFinding> findings = checkCourse();
    long long errors = 0;
    for (const CourseFinding& f : findings) errors += f.error ? 1 : 0;

    std::string playTime;
    if (errors == 0) {
        long long done = 0;
        Progress progress(options.runs * static_cast<long long>(options.strategies.size()));
        const char* bestName = nullptr;
        std::int64_t bestMedian = -1;
        for (Strategy strategy : options.strategies) {
            std::vector<RunResult> results =
                playStrategy(strategy, options, done, progress);
            // Unfinished runs count as never: the median exists only when
            // at least half of the runs finish.
            std::vector<std::int64_t> attempts;
            for (const RunResult& r : results)
                attempts.push_back(r.finished ? r.attempts : INT64_MAX);
            std::sort(attempts.begin(), attempts.end());
            std::int64_t median = attempts[(attempts.size() + 1) / 2 - 1];
            if (median != INT64_MAX && (bestMedian < 0 || median < bestMedian)) {
                bestMedian = median;
                bestName = strategyName(strategy);
            }
        }
        progress.finish();
        char text[256];
        if (bestMedian < 0) {
            std::snprintf(text, sizeof text,
                          "no strategy finishes half of %lld runs within %lld attempts: the course may never end",
                          options.runs, options.maxAttempts);
            findings.push_back({"spell.csv", 0, false, text});
        } else {
            std::snprintf(text, sizeof text,
                          "the best strategy (%s) finishes in a median of %lld attempts, %.1f minutes at the "
                          "normal pace (%.1f fast)",
                          bestName, static_cast<long long>(bestMedian),
                          minutes(static_cast<double>(bestMedian), framesNormal),
                          minutes(static_cast<double>(bestMedian), framesFast));
            if (bestMedian > reasonableAttempts)
                findings.push_back({"spell.csv", 0, false,
                                    std::string(text) + ", over " + std::to_string(reasonableAttempts) +
                                        ": a long play"});
            else
                playTime = text;
        }
    } else {
        playTime = "play time not checked until the errors are mended";
    }

    long long warnings = static_cast<long long>(findings.size()) - errors;
    for (const CourseFinding& f : findings)
        print("%s\n", core::shiftJisToUtf8(formatFinding(f), true).c_str());
    print("%lld %s, %lld %s", errors, errors == 1 ? "error" : "errors",
                warnings, warnings == 1 ? "warning" : "warnings");
    if (!playTime.empty()) print("; %s", playTime.c_str());
    print("\n");
    std::fflush(stdout);
    return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}

} // namespace balance
