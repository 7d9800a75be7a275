// The line of one run's result, as a worker writes it and the tool (or the
// web page, which runs the workers itself) reads it back:
//   STRATEGY INDEX FINISHED ATTEMPTS CONTINUES OVERRUN_ATTEMPTS FIRST_SAFE
#pragma once

#include <string>
#include <vector>

#include "tools/balance/balance.h"

namespace balance {

// The line of run `index` of a strategy, with its line break.
std::string runLine(Strategy strategy, long long index, const RunResult& result);

// Reads one line (without or with its line break, a CR before it too).
// False for a line that is not a run's.
bool parseRunLine(const std::string& line, Strategy& strategy, long long& index, RunResult& result);

// Takes in pieces of a stream of run lines (as they come from a pipe) and
// gives each whole line to parseRunLine.
class RunLineReader {
public:
    // False once a line that is not a run's has been read.
    bool take(const char* data, size_t size);
    // The runs read so far, in the order they came.
    struct Run {
        Strategy strategy;
        long long index;
        RunResult result;
    };
    std::vector<Run> runs;
    bool bad = false;

private:
    std::string pending;
};

} // namespace balance
