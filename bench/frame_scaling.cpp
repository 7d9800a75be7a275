// The cost of one frame of the game's loop (runFrame, headless) against the
// size of the course: 10^2 to 10^6 spells, at both paces, with every stage
// reached and the spells risky, so that both menu columns run past the
// screen and every frame has labels and dots to draw. Besides the mean per
// frame, max_ms is the slowest single frame of the run in the thread's own
// CPU time (the frames with an attempt rebuild the menu; time the thread
// spends preempted by other programs does not count).
//   frame_scaling_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>

#include "app/game.h"
#include "data/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/controls.h"
#include "ui/practice_menu.h"

namespace {

double threadMilliseconds() {
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// n spells in 40 stages of equal length, in order; hit rates near 100 %.
// With sparse, all but the last 100 can no longer be failed, so they have
// no label and every rebuild passes over them to find the labels that fit.
void makeCourse(int n, bool sparse = false) {
    resetGameObjects();
    spells.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SpellRecord spell;
        spell.slot = i;
        char name[32];
        std::snprintf(name, sizeof name, "Spell %d", i);
        spell.name = name;
        spell.stage = static_cast<std::int32_t>(static_cast<long long>(i) * 40 / n);
        spell.highlighted = i % 6 == 5;
        spell.dodgeCoef = 0.5;
        spell.patternCoef = 0.2;
        spell.difficulty = sparse && i < n - 100 ? -100.0 : 60.0 + i % 50;
        spell.attemptsNeeded = 3;
        spells.push_back(spell);
    }
    initRunState();
    runState.stageReached.assign(runState.stageReached.size(), true);
    // Training goes to the last spell, so dodging stays where it is and the
    // labels stay.
    runState.practiceTarget = n - 1;
    rebuildPracticeMenu();
    headless::scriptRandom({0});
    spawnWalker();
}

void frames(benchmark::State& state, std::int32_t pace, bool sparse = false) {
    const int n = static_cast<int>(state.range(0));
    makeCourse(n, sparse);
    stepInterval = pace;
    speedToggles[0].active = pace == kFastPace;
    speedToggles[1].active = pace != kFastPace;
    headless::seedRandom(12345);
    // The pointer rests over a spell label, the button up.
    headless::setMouse(150, 95, 0);
    double slowest = 0.0;
    for (auto _ : state) {
        const double start = threadMilliseconds();
        runFrame();
        PresentFrame();
        slowest = std::max(slowest, threadMilliseconds() - start);
    }
    state.counters["max_ms"] = slowest;
    state.counters["spells"] = n;
    state.counters["attempts"] = runState.steps;
}

void BM_FrameNormalPace(benchmark::State& state) { frames(state, kNormalPace); }
void BM_FrameFastPace(benchmark::State& state) { frames(state, kFastPace); }
// The worst case of the menu: its labels lie at the end of the table.
void BM_FrameFastPaceLabelsAtTheEnd(benchmark::State& state) { frames(state, kFastPace, true); }

BENCHMARK(BM_FrameNormalPace)->Arg(100)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameFastPace)->Arg(100)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameFastPaceLabelsAtTheEnd)->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    headless::reset();
    SetScreenMode(400, 300, 32, 60);
    if (InitPlatform() != 0) return 1;
    SetTextSize(10);
    SetTextThickness(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndPlatform();
    return 0;
}
