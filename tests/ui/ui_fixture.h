// Shared set-up for the presentation tests: a started headless platform with
// the game's font, every program-wide object empty, and spells built in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/controls.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"
#include "ui/status_panel.h"

namespace uitest {

inline void clearGameObjects() { resetGameObjects(); }

// A spell whose hit rate is exactly hitRate with the run's skills at zero:
// only the difficulty counts (success = -difficulty).
inline SpellRecord spellWithHitRate(const char* name, int stage, double hitRate, int attemptsNeeded = 1,
                             int slot = 0, bool highlighted = false) {
    SpellRecord spell;
    spell.slot = slot;
    spell.name = name;
    spell.stage = stage;
    spell.highlighted = highlighted;
    spell.dodgeCoef = 0.0;
    spell.patternCoef = 0.0;
    spell.difficulty = hitRate - 100.0;
    spell.attemptsNeeded = attemptsNeeded;
    return spell;
}

// Run state sized for the spells now in the table: one pattern element per
// spell, flags for stages 0..maxStage, none set.
inline void sizeRunState(int maxStage) {
    runState.patternSkill.assign(spells.size(), 0.0);
    runState.maxStage = maxStage;
    runState.stageReached.assign(static_cast<std::size_t>(maxStage) + 1, false);
    runState.attemptNumber = 1;
    indexSpellTable();
}

inline std::vector<headless::DrawCall> callsOf(headless::DrawCall::Kind kind) {
    std::vector<headless::DrawCall> out;
    for (const headless::DrawCall& call : headless::trace())
        if (call.kind == kind) out.push_back(call);
    return out;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        SetScreenMode(kScreenWidth, kScreenHeight, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
        SetDrawTarget(-2);
        SetTextSize(10);
        SetTextThickness(3);
        clearGameObjects();
        headless::enableTrace(true);
        headless::clearTrace();
    }
    void TearDown() override {
        clearGameObjects();
        EndPlatform();
        headless::reset();
    }
};

} // namespace uitest
