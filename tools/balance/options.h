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
};

// The options of a command line; a bad one ends the program with the usage
// on standard error (status 2), --help with the usage on standard output.
Options parseOptions(int argc, char** argv);

} // namespace balance
