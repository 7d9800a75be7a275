// quillmere-balance: what a spell table plays like, for table authors.
//
//   quillmere-balance [--data DIR] --list
//   quillmere-balance [--data DIR] --check [--strict] [--runs N] [--max-attempts M]
//   quillmere-balance [--data DIR] [--runs N] [--seed S] [--max-attempts M]
//                     [--strategy none|ex|stage|greedy|spell|killer|attentive|all]
//                     [--tsv]
//                     [--plot FILE.svg] [--jobs J]
//
// Reads DIR/spell.csv and DIR/unit.csv (and the sheets unit.csv names) with
// the game's loaders, then either lists what the game reads or plays runs
// with each strategy and prints how long they take.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/records.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "tools/balance/balance.h"
#include "tools/balance/check.h"

#ifndef QUILLMERE_DEFAULT_DATA
#define QUILLMERE_DEFAULT_DATA "gamedata"
#endif

namespace {

constexpr double framesNormal = kNormalPace;
constexpr double framesFast = kFastPace;
constexpr double framesPerMinute = 60.0 * 60.0;

struct Options {
    std::string data = QUILLMERE_DEFAULT_DATA;
    bool list = false;
    bool check = false;
    bool strict = false;
    long long runs = 200;
    unsigned long long seed = 1;
    long long maxAttempts = 50000;
    std::vector<balance::Strategy> strategies;
    bool tsv = false;
    std::string plot;
    long long jobs = 0;
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: quillmere-balance [--data DIR] --list\n"
                 "       quillmere-balance [--data DIR] --check [--strict] [--runs N] [--max-attempts M]\n"
                 "       quillmere-balance [--data DIR] [--runs N] [--seed S] [--max-attempts M]\n"
                 "                         [--strategy %s] [--tsv]\n"
                 "                         [--plot FILE.svg] [--jobs J]\n"
                 "Defaults: --data %s --runs 200 --seed 1 --max-attempts 50000 --strategy all,\n"
                 "--jobs the number of processors.\n",
                 balance::strategyNames().c_str(), QUILLMERE_DEFAULT_DATA);
}

[[noreturn]] void badUsage(const std::string& message) {
    std::fprintf(stderr, "quillmere-balance: %s\n", message.c_str());
    usage(stderr);
    std::exit(2);
}

long long wholeNumber(const char* option, const char* text, long long low, long long high) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        badUsage(std::string(option) + " takes a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::string strategy = "all";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) badUsage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--data") options.data = value();
        else if (arg == "--list") options.list = true;
        else if (arg == "--check") options.check = true;
        else if (arg == "--strict") options.strict = true;
        else if (arg == "--runs") options.runs = wholeNumber("--runs", value(), 1, 100000000);
        else if (arg == "--seed") options.seed = static_cast<unsigned long long>(
                                      wholeNumber("--seed", value(), 0, 0x7FFFFFFFFFFFFFFFll));
        else if (arg == "--max-attempts")
            options.maxAttempts = wholeNumber("--max-attempts", value(), 1, 0x7FFFFFFF);
        else if (arg == "--strategy") strategy = value();
        else if (arg == "--tsv") options.tsv = true;
        else if (arg == "--plot") options.plot = value();
        else if (arg == "--jobs") options.jobs = wholeNumber("--jobs", value(), 1, 1024);
        else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else badUsage("unknown option " + arg);
    }
    if (!balance::parseStrategies(strategy, options.strategies))
        badUsage("unknown strategy " + strategy + " (" + balance::strategyNames() + ")");
    if (options.jobs == 0) {
        long processors = sysconf(_SC_NPROCESSORS_ONLN);
        options.jobs = processors > 0 ? processors : 1;
    }
    return options;
}

// --- Listing ------------------------------------------------------------------

// Shift-JIS text as UTF-8; bytes that do not form a code page 932 character,
// and control bytes (which would break the tab-separated lines), as \xNN.
std::string displayText(const char* text) { return core::shiftJisToUtf8(text, true); }

void printList() {
    std::printf("spells %zu\n", spells.size());
    for (size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        std::printf("%zu\t%d\t%d\t%d\t%.17g\t%.17g\t%.17g\t%d\t%s\n", i, s.slot, s.stage,
                    s.highlighted ? 1 : 0, s.dodgeCoef, s.patternCoef, s.difficulty,
                    s.attemptsNeeded, displayText(s.name).c_str());
    }
    std::printf("units %zu\n", units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitRecord& u = units[i];
        std::printf("%zu\t%d\t%d\t%d\t%d\t%s\t%s\n", i, u.id, u.sheetIndex, u.frameX[0][0],
                    u.frameY[0][0], displayText(u.name).c_str(), displayText(u.imageFile).c_str());
    }
    std::printf("sheets %zu\n", sheets.size());
    for (const SheetEntry& sheet : sheets)
        std::printf("%d\t%s\t%d\n", sheet.index, displayText(sheet.fileName).c_str(),
                    sheet.image != -1 ? 1 : 0);
}

// --- Playing ------------------------------------------------------------------

struct Record {
    std::int64_t index;
    balance::RunResult result;
};

class Progress {
public:
    explicit Progress(long long total) : total(total), shown(isatty(2) != 0) {}
    void update(long long done, const char* strategy) {
        if (!shown) return;
        auto now = std::chrono::steady_clock::now();
        if (done != total && now - last < std::chrono::milliseconds(100)) return;
        last = now;
        const int width = 40;
        int filled = static_cast<int>(width * done / total);
        std::fprintf(stderr, "\r%-9s [%s%s] %lld/%lld runs", strategy, std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, total);
        std::fflush(stderr);
    }
    void finish() {
        if (shown) std::fprintf(stderr, "\r\033[K");
    }

private:
    long long total;
    bool shown;
    std::chrono::steady_clock::time_point last{};
};

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Plays every run of one strategy, spread over `jobs` worker processes (the
// game's objects are program-wide, so each process plays its runs one after
// another). Results come back by run index, whatever the number of workers.
std::vector<balance::RunResult> playStrategy(balance::Strategy strategy, const Options& options,
                                             long long& doneBefore, Progress& progress,
                                             long long totalRuns) {
    std::vector<balance::RunResult> results(static_cast<size_t>(options.runs));
    long long jobs = std::min(options.jobs, options.runs);
    std::vector<int> pipes;
    std::vector<pid_t> workers;
    for (long long w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("quillmere-balance: pipe");
            std::exit(1);
        }
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("quillmere-balance: fork");
            std::exit(1);
        }
        if (pid == 0) {
            close(fds[0]);
            for (int other : pipes) close(other);
            for (long long i = w; i < options.runs; i += jobs) {
                Record record{i, balance::playRun(strategy, balance::runSeed(options.seed, i),
                                                  static_cast<std::int32_t>(options.maxAttempts))};
                if (!writeAll(fds[1], &record, sizeof record)) _exit(1);
            }
            _exit(0);
        }
        close(fds[1]);
        pipes.push_back(fds[0]);
        workers.push_back(pid);
    }
    long long received = 0;
    std::vector<std::string> pending(pipes.size());
    std::vector<bool> open(pipes.size(), true);
    size_t openCount = pipes.size();
    // poll, not select: descriptors may be numbered past FD_SETSIZE.
    std::vector<pollfd> watched(pipes.size());
    while (openCount > 0) {
        for (size_t w = 0; w < pipes.size(); ++w) {
            watched[w].fd = open[w] ? pipes[w] : -1;  // a negative fd is skipped
            watched[w].events = POLLIN;
            watched[w].revents = 0;
        }
        if (poll(watched.data(), static_cast<nfds_t>(watched.size()), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("quillmere-balance: poll");
            std::exit(1);
        }
        for (size_t w = 0; w < pipes.size(); ++w) {
            if (!open[w] || watched[w].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(pipes[w], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                open[w] = false;
                --openCount;
                close(pipes[w]);
                continue;
            }
            pending[w].append(buffer, static_cast<size_t>(n));
            while (pending[w].size() >= sizeof(Record)) {
                Record record;
                std::memcpy(&record, pending[w].data(), sizeof record);
                pending[w].erase(0, sizeof record);
                if (record.index >= 0 && record.index < options.runs)
                    results[static_cast<size_t>(record.index)] = record.result;
                ++received;
            }
        }
        progress.update(doneBefore + received, balance::strategyName(strategy));
    }
    for (pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quillmere-balance: a worker process failed\n");
            std::exit(1);
        }
    }
    if (received != options.runs) {
        std::fprintf(stderr, "quillmere-balance: %lld of %lld runs came back\n", received, options.runs);
        std::exit(1);
    }
    (void)totalRuns;
    doneBefore += received;
    return results;
}

// --- Summaries ----------------------------------------------------------------

struct Summary {
    const char* name;
    long long runs = 0;
    // Of the finished runs, each sorted.
    std::vector<std::int32_t> attempts;
    std::vector<std::int32_t> continues;
    std::vector<std::int32_t> overrunAttempts;
    std::vector<std::int32_t> firstSafe;      // attempts; runs where a spell became safe
};

// Nearest rank: the smallest value with at least p of the values at or below it.
std::int32_t percentile(const std::vector<std::int32_t>& sorted, double p) {
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

Summary summarise(balance::Strategy strategy, const std::vector<balance::RunResult>& results) {
    Summary summary;
    summary.name = balance::strategyName(strategy);
    summary.runs = static_cast<long long>(results.size());
    for (const balance::RunResult& r : results) {
        if (!r.finished) continue;
        summary.attempts.push_back(r.attempts);
        summary.continues.push_back(r.continues);
        summary.overrunAttempts.push_back(r.overrunAttempts);
        if (r.firstSafeAttempt > 0) summary.firstSafe.push_back(r.firstSafeAttempt);
    }
    for (std::vector<std::int32_t>* values :
         {&summary.attempts, &summary.continues, &summary.overrunAttempts, &summary.firstSafe})
        std::sort(values->begin(), values->end());
    return summary;
}

double minutes(double attempts, double framesPerAttempt) {
    return attempts * framesPerAttempt / framesPerMinute;
}

// The lowest median of attempts among the strategies with finished runs, 0
// when none finished.
std::int32_t bestMedian(const std::vector<Summary>& summaries) {
    std::int32_t best = 0;
    for (const Summary& s : summaries) {
        if (s.attempts.empty()) continue;
        std::int32_t median = percentile(s.attempts, 0.5);
        if (best == 0 || median < best) best = median;
    }
    return best;
}

// Frames at the normal pace in which the labels reach over the status panel,
// at percentile p of the finished runs.
long long overrunFrames(const Summary& s, double p) {
    return static_cast<long long>(percentile(s.overrunAttempts, p)) * static_cast<long long>(framesNormal);
}

double ratioToBest(const Summary& s, std::int32_t best) {
    return best > 0 ? static_cast<double>(percentile(s.attempts, 0.5)) / best : 0.0;
}

void printTsv(const std::vector<Summary>& summaries) {
    std::printf("strategy\truns\tfinished\tattempts_p10\tattempts_p50\tattempts_p90\tcontinues_p50\t"
                "minutes_normal\tminutes_fast\tvs_best\toverrun_frames_p50\toverrun_frames_p90\t"
                "first_safe_p50\n");
    std::int32_t best = bestMedian(summaries);
    for (const Summary& s : summaries) {
        std::printf("%s\t%lld\t%zu", s.name, s.runs, s.attempts.size());
        if (s.attempts.empty()) {
            std::printf("\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n");
            continue;
        }
        std::int32_t median = percentile(s.attempts, 0.5);
        std::printf("\t%d\t%d\t%d\t%d\t%.2f\t%.2f\t%.2f\t%lld\t%lld", percentile(s.attempts, 0.1), median,
                    percentile(s.attempts, 0.9), percentile(s.continues, 0.5),
                    minutes(median, framesNormal), minutes(median, framesFast), ratioToBest(s, best),
                    overrunFrames(s, 0.5), overrunFrames(s, 0.9));
        if (s.firstSafe.empty()) std::printf("\t-\n");
        else std::printf("\t%d\n", percentile(s.firstSafe, 0.5));
    }
}

void printTable(const std::vector<Summary>& summaries, const Options& options) {
    std::printf("%zu spells, %d stages; %lld runs per strategy, seed %llu, at most %lld attempts a run\n",
                spells.size(), runState.maxStage, options.runs, options.seed, options.maxAttempts);
    std::printf("%-10s %13s %24s %10s %22s %8s %14s\n", "", "", "attempts to finish", "continues",
                "median play time", "median", "labels over");
    std::printf("%-10s %13s %8s %7s %7s %10s %11s %10s %8s %14s\n", "strategy", "runs finished", "p10",
                "p50", "p90", "median", "normal", "fast", "vs best", "panel (p50)");
    std::int32_t best = bestMedian(summaries);
    for (const Summary& s : summaries) {
        char finished[40];
        std::snprintf(finished, sizeof finished, "%zu/%lld", s.attempts.size(), s.runs);
        if (s.attempts.empty()) {
            std::printf("%-10s %13s %8s %7s %7s %10s %11s %10s %8s %14s\n", s.name, finished, "-", "-", "-",
                        "-", "-", "-", "-", "-");
            continue;
        }
        std::int32_t median = percentile(s.attempts, 0.5);
        char normal[32], fast[32], ratio[32], overrun[32];
        std::snprintf(normal, sizeof normal, "%.1f min", minutes(median, framesNormal));
        std::snprintf(fast, sizeof fast, "%.1f min", minutes(median, framesFast));
        std::snprintf(ratio, sizeof ratio, "x%.2f", ratioToBest(s, best));
        std::snprintf(overrun, sizeof overrun, "%.0f s", static_cast<double>(overrunFrames(s, 0.5)) / 60.0);
        std::printf("%-10s %13s %8d %7d %7d %10d %11s %10s %8s %14s\n", s.name, finished,
                    percentile(s.attempts, 0.1), median, percentile(s.attempts, 0.9),
                    percentile(s.continues, 0.5), normal, fast, ratio, overrun);
    }
    std::printf("Play time: %d frames an attempt at the normal pace, %d at the fast pace, 60 frames a second.\n"
                "Percentiles are over the finished runs. Labels over panel: time at the normal pace in which\n"
                "practice labels reach over the status panel.\n",
                kNormalPace, kFastPace);
}

// Each strategy keeps its colour and dash pattern in every chart.
struct CurveStyle {
    const char* colour;
    const char* dashes;
};

CurveStyle curveStyle(const char* name) {
    static const CurveStyle styles[] = {{"#888888", "2 3"}, {"#2b6cb0", "none"}, {"#c05621", "6 3"},
                                        {"#2f855a", "8 3 2 3"}, {"#6b46c1", "3 2"}, {"#b7791f", "10 4"},
                                        {"#c53030", "none"}};
    const std::vector<balance::Strategy>& all = balance::allStrategies();
    for (size_t i = 0; i < all.size(); ++i)
        if (std::strcmp(name, balance::strategyName(all[i])) == 0) return styles[i % 7];
    return styles[0];
}

// An SVG chart: the share of runs finished against play time at the normal
// pace, one step curve per strategy.
bool writePlot(const std::string& file, const std::vector<Summary>& summaries, const Options& options) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) return false;
    const double left = 70, top = 40, width = 560, height = 320;
    double limit = minutes(static_cast<double>(options.maxAttempts), framesNormal);
    double longest = 0;
    for (const Summary& s : summaries)
        if (!s.attempts.empty()) longest = std::max(longest, minutes(s.attempts.back(), framesNormal));
    double xMax = longest > 0 ? std::min(limit, longest * 1.1) : limit;
    // A round scale: ticks every 10, 15, 30, 60 ... minutes.
    const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 7200, 14400};
    double tick = steps[0];
    for (double s : steps) {
        tick = s;
        if (xMax / s <= 8) break;
    }
    xMax = std::ceil(xMax / tick) * tick;
    if (xMax <= 0) xMax = tick;
    auto px = [&](double m) { return left + width * m / xMax; };
    auto py = [&](double share) { return top + height * (1.0 - share); };

    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"840\" height=\"420\" "
                 "font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"840\" height=\"420\" fill=\"white\"/>\n"
                 "<text x=\"%g\" y=\"24\" font-size=\"14\">Runs finished against play time at the normal "
                 "pace (%lld runs per strategy)</text>\n",
                 left, options.runs);
    for (double m = 0; m <= xMax + 1e-9; m += tick) {
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e2e2e2\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g</text>\n",
                     px(m), top, px(m), top + height, px(m), top + height + 16, m);
    }
    for (int i = 0; i <= 10; i += 2) {
        double share = i / 10.0;
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e2e2e2\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n",
                     left, py(share), left + width, py(share), left - 6, py(share) + 4, i * 10);
    }
    std::fprintf(out,
                 "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"#444\"/>\n"
                 "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">minutes at %d frames an attempt</text>\n",
                 left, top, width, height, left + width / 2, top + height + 36, kNormalPace);
    const std::int32_t best = bestMedian(summaries);
    for (size_t k = 0; k < summaries.size(); ++k) {
        const Summary& s = summaries[k];
        const CurveStyle style = curveStyle(s.name);
        std::fprintf(out,
                     "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"%s\" "
                     "points=\"%.1f,%.1f",
                     style.colour, style.dashes, px(0), py(0));
        double share = 0;
        for (size_t i = 0; i < s.attempts.size(); ++i) {
            double m = std::min(minutes(s.attempts[i], framesNormal), xMax);
            std::fprintf(out, " %.1f,%.1f", px(m), py(share));
            share = static_cast<double>(i + 1) / static_cast<double>(s.runs);
            std::fprintf(out, " %.1f,%.1f", px(m), py(share));
        }
        std::fprintf(out, " %.1f,%.1f\"/>\n", px(xMax), py(share));
        double ly = top + 16 + 18 * static_cast<double>(k);
        // The median against the best, as the summary gives it.
        char ratio[32] = "";
        if (!s.attempts.empty()) std::snprintf(ratio, sizeof ratio, " x%.2f", ratioToBest(s, best));
        std::fprintf(out,
                     "<line x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-dasharray=\"%s\"/>\n"
                     "<text x=\"%g\" y=\"%.1f\">%s (%zu/%lld)%s</text>\n",
                     left + width + 8, ly, left + width + 28, ly, style.colour, style.dashes, left + width + 32,
                     ly + 4, s.name, s.attempts.size(), s.runs, ratio);
    }
    std::fprintf(out, "</svg>\n");
    return std::fclose(out) == 0;
}

// --- The course check -----------------------------------------------------------

// A course should be playable in a sitting or a few: the best strategy's
// median run over this many attempts (or no median at all) is worth a word.
constexpr std::int32_t reasonableAttempts = 10000;

// Findings, then the play time of the best strategy when nothing is wrong,
// then a summary. 1 when there is an error (or, with --strict, a warning).
int checkCourse(const Options& options) {
    std::vector<balance::Finding> findings = balance::checkCourse();
    long long errors = 0;
    for (const balance::Finding& f : findings) errors += f.error ? 1 : 0;

    std::string playTime;
    if (errors == 0) {
        long long done = 0;
        Progress progress(options.runs * static_cast<long long>(options.strategies.size()));
        const char* bestName = nullptr;
        std::int64_t bestMedian = -1;
        for (balance::Strategy strategy : options.strategies) {
            std::vector<balance::RunResult> results =
                playStrategy(strategy, options, done, progress, options.runs);
            // Unfinished runs count as never: the median exists only when
            // at least half of the runs finish.
            std::vector<std::int64_t> attempts;
            for (const balance::RunResult& r : results)
                attempts.push_back(r.finished ? r.attempts : INT64_MAX);
            std::sort(attempts.begin(), attempts.end());
            std::int64_t median = attempts[(attempts.size() + 1) / 2 - 1];
            if (median != INT64_MAX && (bestMedian < 0 || median < bestMedian)) {
                bestMedian = median;
                bestName = balance::strategyName(strategy);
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
    for (const balance::Finding& f : findings) std::printf("%s\n", balance::formatFinding(f).c_str());
    std::printf("%lld %s, %lld %s", errors, errors == 1 ? "error" : "errors",
                warnings, warnings == 1 ? "warning" : "warnings");
    if (!playTime.empty()) std::printf("; %s", playTime.c_str());
    std::printf("\n");
    std::fflush(stdout);
    return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    // The loaders read from the working directory; a relative chart file
    // name still means the folder the tool was started in.
    if (!options.plot.empty() && options.plot[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here)) options.plot = std::string(here) + "/" + options.plot;
    }
    if (chdir(options.data.c_str()) != 0) {
        std::fprintf(stderr, "quillmere-balance: cannot enter %s: %s\n", options.data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (options.check) return checkCourse(options);
    headless::reset();
    // What the game would say about its files, the same lines on stderr.
    headless::echoProblems(true);
    // The game's own start-up loads, so that the listing shows which sheets
    // the game gets once the images' memory limit is reached.
    loadGameFiles();
    initRunState();
    if (options.list) {
        printList();
        return 0;
    }
    if (spells.empty()) {
        std::fprintf(stderr, "quillmere-balance: %s/spell.csv holds no spells\n", options.data.c_str());
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    long long totalRuns = options.runs * static_cast<long long>(options.strategies.size());
    long long done = 0;
    long long attempts = 0;
    Progress progress(totalRuns);
    std::vector<Summary> summaries;
    for (balance::Strategy strategy : options.strategies) {
        std::vector<balance::RunResult> results = playStrategy(strategy, options, done, progress, totalRuns);
        for (const balance::RunResult& r : results) attempts += r.attempts;
        summaries.push_back(summarise(strategy, results));
    }
    progress.finish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (options.tsv) printTsv(summaries);
    else printTable(summaries, options);
    std::fflush(stdout);
    std::fprintf(stderr, "%lld attempts in %.2f s: %.2f million a second (%lld processes)\n", attempts,
                 seconds, seconds > 0 ? attempts / seconds / 1e6 : 0.0, std::min(options.jobs, options.runs));
    if (!options.plot.empty() && !writePlot(options.plot, summaries, options)) {
        std::fprintf(stderr, "quillmere-balance: cannot write %s\n", options.plot.c_str());
        return 1;
    }
    return 0;
}
