// Attempts per second of resolveAttempt, practice menu rebuild included, on
// the shipped spell table (or, where there is none, a generated table of 40
// spells in 7 stages).
//   sim_attempt_bench [benchmark flags]; QUILLMERE_DATA_DIR overrides the
//   folder that holds spell.csv.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/attempt.h"
#include "sim/run_state.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace {

std::string tableSource;

void generateTable() {
    for (int k = 0; k < 40; ++k) {
        SpellRecord spell;
        spell.slot = k;
        char name[32];
        std::snprintf(name, sizeof name, "Spell %d", k);
        spell.name = name;
        spell.stage = 1 + k * 7 / 40;
        spell.highlighted = (k % 6 == 5);
        spell.dodgeCoef = 0.5;
        spell.patternCoef = 1.0;
        spell.difficulty = 20.0 + k;
        spell.attemptsNeeded = 2 + k % 4;
        spells.push_back(spell);
    }
}

void loadTable() {
    const char* env = std::getenv("QUILLMERE_DATA_DIR");
    const std::string dir = env ? env : QUILLMERE_DATA_DIR;
    char oldDir[4096];
    if (getcwd(oldDir, sizeof oldDir) && chdir(dir.c_str()) == 0) {
        loadSpellTable();
        if (chdir(oldDir) != 0) std::perror(oldDir);
    }
    if (!spells.empty()) {
        tableSource = dir + "/spell.csv";
    } else {
        generateTable();
        tableSource = "generated, 40 spells in 7 stages";
    }
}

// The run from its start, the stage flags as they come.
void startRun(bool allStagesReached) {
    initRunState();
    if (allStagesReached) runState.stageReached.assign(runState.stageReached.size(), true);
    messageLog.clear();
    rebuildPracticeMenu();
}

void attempts(benchmark::State& state, bool allStagesReached) {
    startRun(allStagesReached);
    headless::seedRandom(12345);
    for (auto _ : state) {
        resolveAttempt();
        // A finished run makes no more attempts; the log is emptied only by
        // drawing, which this loop does not do.
        if (runState.finished || messageLog.size() > 1000) startRun(allStagesReached);
        benchmark::DoNotOptimize(&practiceMenu);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(tableSource);
}

void BM_ResolveAttempt(benchmark::State& state) { attempts(state, false); }
void BM_ResolveAttemptAllStagesReached(benchmark::State& state) { attempts(state, true); }

BENCHMARK(BM_ResolveAttempt);
BENCHMARK(BM_ResolveAttemptAllStagesReached);

} // namespace

int main(int argc, char** argv) {
    headless::reset();
    resetGameObjects();
    SetScreenMode(400, 300, 32, 60);
    if (InitPlatform() != 0) return 1;
    SetTextSize(10);
    SetTextThickness(3);
    loadTable();
    std::printf("spell table: %s (%zu spells)\n", tableSource.c_str(), spells.size());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndPlatform();
    return 0;
}
