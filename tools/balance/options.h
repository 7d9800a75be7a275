// The balance tool's command line: what it is asked to do, and its usage.
#pragma once

#include <string>
#include <vector>

#include "tools/balance/strategies.h"

namespace balance {

struct Options {
    std::string data;                // the course folder
    bool list = false;
    bool check = false;
    bool strict = false;
    long long runs = 200;
    unsigned long long seed = 1;
    long long maxAttempts = 50000;
    std::vector<Strategy> strategies;
    bool tsv = false;
    std::string plot;
    long long jobs = 0;
    // A worker's part of the runs (--worker W, 0 to jobs - 1), -1 for the
    // tool itself: a worker plays the runs of its part and writes their lines.
    long long worker = -1;
    // A file of run lines to summarise instead of playing (--from-runs).
    std::string fromRuns;
};

// The options of a command line; a bad one ends the program with the usage
// on standard error (status 2), --help with the usage on standard output.
Options parseOptions(int argc, char** argv);

} // namespace balance
