// quillmere-balance: what a spell table plays like, for table authors.
//
//   quillmere-balance [--data DIR] --list
//   quillmere-balance [--data DIR] --check [--strict] [--runs N] [--max-attempts M]
//   quillmere-balance [--data DIR] [--runs N] [--seed S] [--max-attempts M]
//                     [--strategy none|ex|stage|greedy|spell|killer|attentive|all]
//                     [--tsv]
//                     [--plot FILE.svg] [--jobs J]
//   quillmere-balance [--data DIR] ... --from-runs FILE
//
// Reads DIR/spell.csv and DIR/unit.csv (and the sheets unit.csv names) with
// the game's loaders, then either lists what the game reads, checks the
// course, or plays runs with each strategy and prints how long they take.
// The runs are spread over copies of the tool started as its children
// (--worker), or summarised from a file of the lines that such workers
// write (--from-runs: the web page runs its workers itself). Each job has
// its file: options, listing, check_report, workers (the runs and their
// workers), children (the child processes of each system), run_lines (a
// run's line), summary (and the table), tsv and plot.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/course_check.h"
#include "app/game.h"
#include "data/records.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "tools/balance/check_report.h"
#include "tools/balance/listing.h"
#include "tools/balance/options.h"
#include "tools/balance/output.h"
#include "tools/balance/plot.h"
#include "tools/balance/summary.h"
#include "tools/balance/tsv.h"
#include "tools/balance/workers.h"

namespace {

// The table (or its tab-separated form) on standard output, and the chart.
int printSummaries(const std::vector<balance::Summary>& summaries, const balance::Options& options) {
    using namespace balance;
    if (options.tsv) printTsv(summaries);
    else printTable(summaries, options);
    std::fflush(stdout);
    if (!options.plot.empty() && !writePlot(options.plot, summaries, options)) {
        printTo(stderr, "quillmere-balance: cannot write %s\n", options.plot.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int balanceMain(int argc, char** argv) {
    using namespace balance;
    Options options = parseOptions(argc, argv);
    // The loaders read from the working directory; a relative chart file
    // name still means the folder the tool was started in.
    auto absolute = [](const std::string& name) {
        return name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':');
    };
    if (!options.plot.empty() && !absolute(options.plot)) {
        const std::string here = currentFolder();
        if (!here.empty()) options.plot = here + "/" + options.plot;
    }
    if (!enterFolder(options.data)) {
        printTo(stderr, "quillmere-balance: cannot enter %s: %s\n", options.data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (options.check) return reportCourseCheck(options);
    headless::reset();
    if (options.worker >= 0) {
        // The tool that started this worker has told the files' problems.
        loadGameFiles();
        initRunState();
        if (spells.empty()) return 1;
        playWorkerPart(options);
        return 0;
    }
    // What the game would say about its files, the same lines on stderr.
    headless::echoProblems(true);
    // The game's own start-up loads, so that the listing shows which sheets
    // the game gets once the images' memory limit is reached.
    loadGameFiles();
    initRunState();
    reportCourseFindings();
    if (options.list) {
        printList();
        return 0;
    }
    if (spells.empty()) {
        printTo(stderr, "quillmere-balance: %s/spell.csv holds no spells\n", options.data.c_str());
        return 1;
    }

    std::vector<Summary> summaries;
    if (!options.fromRuns.empty()) {
        std::vector<std::vector<RunResult>> results;
        std::string why;
        if (!readRuns(options.fromRuns, options, results, why)) {
            printTo(stderr, "quillmere-balance: %s\n", why.c_str());
            return 1;
        }
        for (size_t s = 0; s < results.size(); ++s) summaries.push_back(summarise(options.strategies[s], results[s]));
        return printSummaries(summaries, options);
    }

    auto start = std::chrono::steady_clock::now();
    long long totalRuns = options.runs * static_cast<long long>(options.strategies.size());
    long long done = 0;
    long long attempts = 0;
    Progress progress(totalRuns);
    for (Strategy strategy : options.strategies) {
        std::vector<RunResult> results = playStrategy(strategy, options, done, progress);
        for (const RunResult& r : results) attempts += r.attempts;
        summaries.push_back(summarise(strategy, results));
    }
    progress.finish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    printTo(stderr, "%lld attempts in %.2f s: %.2f million a second (%lld processes)\n", attempts,
                 seconds, seconds > 0 ? attempts / seconds / 1e6 : 0.0, std::min(options.jobs, options.runs));
    return printSummaries(summaries, options);
}
