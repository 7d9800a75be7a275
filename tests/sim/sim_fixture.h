// Shared set-up for the simulation tests: a started headless platform (the
// death line measures its text), every program-wide object empty, and spells
// built in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "app/game.h"
#include "data/records.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace simtest {

// A spell whose success rate is exactly rate, whatever the skills: both
// coefficients are 0, so only the difficulty counts.
inline SpellRecord spellWithSuccessRate(int slot, int stage, int attemptsNeeded, double rate = 20.0) {
    SpellRecord spell;
    spell.slot = slot;
    char name[32];
    std::snprintf(name, sizeof name, "S%d-%d", slot, stage);
    spell.name = name;
    spell.stage = stage;
    spell.dodgeCoef = 0.0;
    spell.patternCoef = 0.0;
    spell.difficulty = -rate;
    spell.attemptsNeeded = attemptsNeeded;
    return spell;
}

// RandomUpTo(100000) values that force the outcome of an attempt at a spell
// whose success rate is below 100: 0 is a hit, 100000 never is.
constexpr int hit = 0;
constexpr int miss = 100000;

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        resetGameObjects();
        SetScreenMode(400, 300, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
        SetDrawTarget(-2);
        SetTextSize(10);
        SetTextThickness(3);
    }
    void TearDown() override {
        resetGameObjects();
        EndPlatform();
        headless::reset();
    }
};

} // namespace simtest
