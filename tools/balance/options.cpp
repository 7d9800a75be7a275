// The balance tool's options: parsing, defaults and the usage text.
#include "tools/balance/options.h"
#include "tools/balance/output.h"

#include "tools/balance/children.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef QUILLMERE_DEFAULT_DATA
// Printed through %s and assigned to a std::string, so a build that defines its own must give a
// quoted string.
#define QUILLMERE_DEFAULT_DATA "gamedata"
#endif

namespace balance {

namespace {

// The strategy list comes from strategyNames(), so the text follows the names that parseStrategies
// accepts.
void usage(std::FILE* out) {
    printTo(out,
                 "usage: quillmere-balance [--data DIR] --list\n"
                 "       quillmere-balance [--data DIR] --check [--strict] [--runs N] [--max-attempts M]\n"
                 "       quillmere-balance [--data DIR] [--runs N] [--seed S] [--max-attempts M]\n"
                 "                         [--strategy %s] [--tsv]\n"
                 "                         [--plot FILE.svg] [--jobs J]\n"
                 "       quillmere-balance [--data DIR] [--runs N] [--seed S] [--max-attempts M]\n"
                 "                         [--strategy S] [--tsv] [--plot FILE.svg] --from-runs FILE\n"
                 "Defaults: --data %s --runs 200 --seed 1 --max-attempts 50000 --strategy all,\n"
                 "--jobs the number of processors. --from-runs summarises the lines of runs that\n"
                 "workers wrote (--worker W, with --jobs J and one strategy: runs W, W + J, ...).\n",
                 strategyNames().c_str(), QUILLMERE_DEFAULT_DATA);
}

// Callers rely on this not returning: they go straight on to use the value they have just checked.
[[noreturn]] void badUsage(const std::string& message) {
    printTo(stderr, "quillmere-balance: %s\n", message.c_str());
    usage(stderr);
    std::exit(2);
}

long long wholeNumber(const char* option, const char* text, long long low, long long high) {
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old error would otherwise look like an
    // overflow.
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // end == text catches text with no digits, and *end catches a tail, as in "12x". Both bounds
    // are themselves allowed.
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        badUsage(std::string(option) + " takes a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
    return value;
}

} // namespace

// Options are read from left to right, so a repeated one takes its last value. The strategy stays
// text until the loop is over, and checks that involve several options also wait, so their order
// on the command line does not matter.
Options parseOptions(int argc, char** argv) {
    Options options;
    options.data = QUILLMERE_DEFAULT_DATA;
    std::string strategy = "all";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--data --list" names a folder "--list".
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
        else if (arg == "--worker") options.worker = wholeNumber("--worker", value(), 0, 1023);
        else if (arg == "--from-runs") options.fromRuns = value();
        else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else badUsage("unknown option " + arg);
    }
    if (!parseStrategies(strategy, options.strategies))
        badUsage("unknown strategy " + strategy + " (" + strategyNames() + ")");
    // Must come before the default for jobs is filled in: with --jobs left out jobs is still 0, so
    // even worker 0 is refused. The default "all" is refused too, being more than one strategy.
    if (options.worker >= 0 && (options.strategies.size() != 1 || options.jobs <= options.worker))
        badUsage("--worker W plays one strategy's part W of --jobs J, W below J");
    // 0 can only mean that --jobs was not given, since the option itself takes 1 or more.
    if (options.jobs == 0) options.jobs = processorCount();
    return options;
}

} // namespace balance
