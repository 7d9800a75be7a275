// The run lines as the tool reads them from a worker's pipe or a file of
// runs: whatever the pieces a stream comes in, every run is read once, in
// order, and a line that is not a run's is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/balance/run_lines.h"

namespace {

using balance::RunLineReader;
using balance::RunResult;
using balance::Strategy;

// Twelve runs of three strategies, with numbers of every width.
std::string someRunLines(std::vector<RunLineReader::Run>& runs) {
    const Strategy strategies[] = {Strategy::Ex, Strategy::Attentive, Strategy::None};
    std::string stream;
    for (long long i = 0; i < 12; ++i) {
        RunLineReader::Run run{strategies[i % 3], i * 37, RunResult{}};
        run.result.finished = i % 2 == 0;
        run.result.attempts = static_cast<std::int32_t>(1 + i * 9999);
        run.result.continues = static_cast<std::int32_t>(i);
        run.result.overrunAttempts = static_cast<std::int32_t>(i * i);
        run.result.firstSafeAttempt = static_cast<std::int32_t>(100 - i);
        stream += balance::runLine(run.strategy, run.index, run.result);
        runs.push_back(run);
    }
    return stream;
}

void expectRuns(const RunLineReader& reader, const std::vector<RunLineReader::Run>& runs) {
    ASSERT_EQ(reader.runs.size(), runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(reader.runs[k].strategy, runs[k].strategy);
        EXPECT_EQ(reader.runs[k].index, runs[k].index);
        EXPECT_EQ(reader.runs[k].result.finished, runs[k].result.finished);
        EXPECT_EQ(reader.runs[k].result.attempts, runs[k].result.attempts);
        EXPECT_EQ(reader.runs[k].result.continues, runs[k].result.continues);
        EXPECT_EQ(reader.runs[k].result.overrunAttempts, runs[k].result.overrunAttempts);
        EXPECT_EQ(reader.runs[k].result.firstSafeAttempt, runs[k].result.firstSafeAttempt);
    }
}

TEST(RunLines, EveryRunIsReadWhereverTheReadsSplitTheStream) {
    std::vector<RunLineReader::Run> runs;
    const std::string stream = someRunLines(runs);
    // Two reads, split at every byte; then reads of 1 to 7 bytes each.
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        RunLineReader reader;
        EXPECT_TRUE(reader.take(stream.data(), split));
        EXPECT_TRUE(reader.take(stream.data() + split, stream.size() - split));
        expectRuns(reader, runs);
        EXPECT_FALSE(reader.bad);
    }
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE(piece);
        RunLineReader reader;
        for (std::size_t at = 0; at < stream.size(); at += piece)
            EXPECT_TRUE(reader.take(stream.data() + at, std::min(piece, stream.size() - at)));
        expectRuns(reader, runs);
    }
}

TEST(RunLines, ALineThatIsNotARunsIsTold) {
    for (const char* line : {"ex 1 1 2 3 4\n", "ex 1 2 2 3 4 5\n", "bogus 1 1 2 3 4 5\n", "all 1 1 2 3 4 5\n",
                             "ex 1 1 2 3 4 5 6\n", "ex -1 1 2 3 4 5\n", "ex 1 1 2147483648 3 4 5\n"}) {
        SCOPED_TRACE(line);
        RunLineReader reader;
        EXPECT_FALSE(reader.take(line, std::string(line).size()));
        EXPECT_TRUE(reader.runs.empty());
    }
    RunLineReader reader;
    EXPECT_TRUE(reader.take("ex 1 1 2 3 4 5\r\n", 16));
    EXPECT_EQ(reader.runs.size(), 1u);
}

} // namespace
