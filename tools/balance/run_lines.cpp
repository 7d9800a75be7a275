// One run's result as a line of text: what worker processes and the web
// page's workers hand back.
#include "tools/balance/run_lines.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace balance {

std::string runLine(Strategy strategy, long long index, const RunResult& result) {
    // Room for the longest name and the widest numbers; a cut line would lose the line break that
    // RunLineReader splits on.
    char line[160];
    std::snprintf(line, sizeof line, "%s %lld %d %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n",
                  strategyName(strategy), index, result.finished ? 1 : 0, result.attempts, result.continues,
                  result.overrunAttempts, result.firstSafeAttempt);
    return line;
}

// strategy and result are set only on success, but index may already be overwritten when the line
// is refused.
bool parseRunLine(const std::string& line, Strategy& strategy, long long& index, RunResult& result) {
    char name[32] = {};
    int finished = 0;
    // Read wider than the fields they end in, so that a value such as 3000000000 is refused by the
    // range check instead of being narrowed.
    long long attempts = 0, continues = 0, overrun = 0, firstSafe = 0;
    int used = 0;
    // %n stores how far the scan got and is not counted in the result, hence 7 for eight targets.
    if (std::sscanf(line.c_str(), "%31s %lld %d %lld %lld %lld %lld%n", name, &index, &finished, &attempts,
                    &continues, &overrun, &firstSafe, &used) != 7)
        return false;
    for (const char* rest = line.c_str() + used; *rest; ++rest)
        if (*rest != '\r' && *rest != '\n') return false;
    std::vector<Strategy> named;
    // parseStrategies accepts "all", but a line belongs to one strategy.
    if (std::strcmp(name, "all") == 0 || !parseStrategies(name, named) || named.size() != 1) return false;
    auto fits = [](long long v) { return v >= 0 && v <= INT32_MAX; };
    if (index < 0 || (finished != 0 && finished != 1) || !fits(attempts) || !fits(continues) || !fits(overrun) ||
        !fits(firstSafe))
        return false;
    strategy = named[0];
    result.finished = finished == 1;
    result.attempts = static_cast<std::int32_t>(attempts);
    result.continues = static_cast<std::int32_t>(continues);
    result.overrunAttempts = static_cast<std::int32_t>(overrun);
    result.firstSafeAttempt = static_cast<std::int32_t>(firstSafe);
    return true;
}

// A piece may end in mid-line; the tail waits in pending for the next call. A bad line does not
// stop the reading, but bad stays set, so later calls return false too.
bool RunLineReader::take(const char* data, size_t size) {
    pending.append(data, size);
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        Run run{};
        if (parseRunLine(pending.substr(start, end - start), run.strategy, run.index, run.result))
            runs.push_back(run);
        else
            bad = true;
    }
    pending.erase(0, start);
    return !bad;
}

} // namespace balance
