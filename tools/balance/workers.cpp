// The runs of a strategy: played here, or by worker processes that are
// copies of the tool, each writing its runs' lines on a pipe.
#include "tools/balance/workers.h"
#include "tools/balance/output.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/balance/children.h"
#include "tools/balance/run_lines.h"

namespace balance {

namespace {

// The seed depends on the index and the given seed, not on the strategy or the process, so a run
// is seeded alike here and in a worker, and strategies meet the same seeds.
RunResult playIndex(Strategy strategy, const Options& options, long long index) {
    return playRun(strategy, runSeed(options.seed, static_cast<std::uint64_t>(index)),
                   static_cast<std::int32_t>(options.maxAttempts));
}

} // namespace

// The bar is drawn only when standard error is a terminal, which keeps it out of redirected
// output.
Progress::Progress(long long total) : total(total), shown(isatty(2) != 0) {}

void Progress::update(long long done, const char* strategy) {
    if (!shown) return;
    auto now = std::chrono::steady_clock::now();
    // Redraws at most every 100 ms, but the last update is let through so that the bar ends full.
    if (done != total && now - last < std::chrono::milliseconds(100)) return;
    last = now;
    const int width = 40;
    // Multiplying before the whole-number division keeps the fraction: 25 of 100 runs fill 40 * 25
    // / 100 = 10 places.
    int filled = static_cast<int>(width * done / total);
    printTo(stderr, "\r%-9s [%s%s] %lld/%lld runs", strategy, std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, total);
    std::fflush(stderr);
}

void Progress::finish() {
    // Spaces rather than an escape sequence: not every console reads one.
    if (shown) printTo(stderr, "\r%79s\r", "");
}

// Results are placed by run index, whatever order they arrive in. doneBefore counts the runs of
// earlier strategies and is raised here, so that the bar runs on from one strategy to the next.
std::vector<RunResult> playStrategy(Strategy strategy, const Options& options, long long& doneBefore,
                                    Progress& progress) {
    std::vector<RunResult> results(static_cast<size_t>(options.runs));
    // No more workers than runs: 8 jobs for 3 runs become 3. With one job or fewer the runs are
    // played in this process.
    long long jobs = options.jobs < options.runs ? options.jobs : options.runs;
    if (jobs <= 1) {
        for (long long i = 0; i < options.runs; ++i) {
            results[static_cast<size_t>(i)] = playIndex(strategy, options, i);
            progress.update(doneBefore + i + 1, strategyName(strategy));
        }
        doneBefore += options.runs;
        return results;
    }

    // The children start in this working directory, the course's folder.
    std::vector<std::vector<std::string>> commandLines;
    // Every worker gets the full number of runs and the reduced number of jobs; with its own
    // number it works out its share in playWorkerPart().
    for (long long w = 0; w < jobs; ++w)
        commandLines.push_back({"--data", ".", "--strategy", strategyName(strategy), "--runs",
                                std::to_string(options.runs), "--seed", std::to_string(options.seed),
                                "--max-attempts", std::to_string(options.maxAttempts), "--jobs",
                                std::to_string(jobs), "--worker", std::to_string(w)});
    // One reader for each child, since a piece of a pipe's data can end in the middle of a line
    // and the rest must join the same child's next piece.
    std::vector<RunLineReader> readers(commandLines.size());
    std::vector<bool> seen(results.size(), false);
    long long received = 0;
    bool wrong = false;
    std::string why;
    // Text still buffered when a process forks can be written a second time by the child, so all
    // output is flushed first.
    std::fflush(nullptr);
    bool ok = runChildren(commandLines, [&](size_t child, const char* data, size_t size) {
        RunLineReader& reader = readers[child];
        // A piece may complete no run or several; only those added after this position are new.
        size_t before = reader.runs.size();
        if (!reader.take(data, size)) wrong = true;
        for (size_t k = before; k < reader.runs.size(); ++k) {
            const RunLineReader::Run& run = reader.runs[k];
            // The range tests must come before the look into seen, which the index would otherwise
            // overrun.
            if (run.strategy != strategy || run.index < 0 || run.index >= options.runs ||
                seen[static_cast<size_t>(run.index)]) {
                wrong = true;
                continue;
            }
            seen[static_cast<size_t>(run.index)] = true;
            results[static_cast<size_t>(run.index)] = run.result;
            ++received;
        }
        progress.update(doneBefore + received, strategyName(strategy));
    }, why);
    if (!ok) {
        printTo(stderr, "quillmere-balance: %s\n", why.c_str());
        std::exit(1);
    }
    // Duplicates are not counted, so received equals options.runs only when every index has been
    // filled.
    if (wrong || received != options.runs) {
        printTo(stderr, "quillmere-balance: %lld of %lld runs came back%s\n", received, options.runs,
                     wrong ? ", and lines that were not runs'" : "");
        std::exit(1);
    }
    doneBefore += received;
    return results;
}

void playWorkerPart(const Options& options) {
    Strategy strategy = options.strategies.front();
    // Steps by the number of jobs, so the workers' shares never overlap: of 10 runs and 3 jobs,
    // worker 1 plays 1, 4 and 7. The step must be above 0 for the loop to end.
    for (long long i = options.worker; i < options.runs; i += options.jobs) {
        std::string line = runLine(strategy, i, playIndex(strategy, options, i));
        std::fputs(line.c_str(), stdout);
        // Output to a pipe is normally held back until a buffer fills; flushing each line lets the
        // parent show progress run by run.
        std::fflush(stdout);
    }
}

// Fills one list per strategy, in the order of options.strategies, which must not be empty. On
// false, why holds the reason and results may be partly filled.
bool readRuns(const std::string& file, const Options& options, std::vector<std::vector<RunResult>>& results,
              std::string& why) {
    std::FILE* in = openFile(file, "rb");
    if (!in) {
        why = "cannot open " + file;
        return false;
    }
    RunLineReader reader;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) reader.take(buffer, n);
    std::fclose(in);
    // The reader remembers a bad line, so one test after the whole file replaces a test of each
    // take().
    if (reader.bad) {
        why = file + ": a line that is not a run's";
        return false;
    }
    results.assign(options.strategies.size(), std::vector<RunResult>(static_cast<size_t>(options.runs)));
    std::vector<std::vector<bool>> seen(options.strategies.size(), std::vector<bool>(results[0].size(), false));
    for (const RunLineReader::Run& run : reader.runs) {
        size_t s = 0;
        while (s < options.strategies.size() && options.strategies[s] != run.strategy) ++s;
        // Runs of strategies not asked for, or past the wanted number, are skipped, so a file of
        // 1000 runs can serve for its first 100.
        if (s == options.strategies.size() || run.index >= options.runs) continue;
        if (seen[s][static_cast<size_t>(run.index)]) {
            why = file + ": run " + std::to_string(run.index) + " of " + strategyName(run.strategy) + " twice";
            return false;
        }
        seen[s][static_cast<size_t>(run.index)] = true;
        results[s][static_cast<size_t>(run.index)] = run.result;
    }
    // A gap would leave a default result that the summary counts as a run, so the first missing
    // index is reported instead.
    for (size_t s = 0; s < seen.size(); ++s)
        for (size_t i = 0; i < seen[s].size(); ++i)
            if (!seen[s][i]) {
                why = file + ": run " + std::to_string(i) + " of " + strategyName(options.strategies[s]) +
                      " is missing";
                return false;
            }
    return true;
}

} // namespace balance
