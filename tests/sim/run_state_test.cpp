// The run state: its start from the spell table, the success percentage and
// the guarded lookups of pattern knowledge and stage flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "sim/attempt.h"
#include "sim/run_state.h"
#include "tests/sim/sim_fixture.h"

namespace {

using simtest::spellWithSuccessRate;

class RunStateTest : public simtest::SimTest {};

TEST_F(RunStateTest, InitStartsTheRunFromTheTable) {
    // Leftovers of an earlier run must all go; the pace is not the run's.
    runState.dodgeSkill = 7.0;
    runState.currentSpell = 3;
    runState.attemptNumber = 9;
    runState.lives = -1;
    runState.steps = 40;
    runState.practiceTarget = 5;
    runState.continues = 2;
    runState.finished = true;
    // Ten entries against a table of eight spells: the eight zeros expected below show that
    // initRunState replaces the vector and does not just zero what was there.
    runState.patternSkill = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
    stepInterval = 5;
    // Stages 1 to 7 in no order, slots that repeat and leave gaps.
    for (int stage : {1, 3, 2, 7, 4, 5, 6, 1}) spells.push_back(spellWithSuccessRate(stage % 3, stage, 2));

    initRunState();

    EXPECT_EQ(runState.dodgeSkill, 100.0);
    // One entry for each spell in the table, eight here, although the slots only run from 0 to 2.
    EXPECT_EQ(runState.patternSkill, std::vector<double>(8, 0.0));
    EXPECT_EQ(runState.currentSpell, 0);
    EXPECT_EQ(runState.attemptNumber, 1);
    EXPECT_EQ(runState.lives, 2);
    EXPECT_EQ(runState.steps, 0);
    EXPECT_EQ(runState.maxStage, 7);
    EXPECT_EQ(runState.practiceTarget, 0);
    EXPECT_EQ(runState.continues, 0);
    EXPECT_FALSE(runState.finished);
    // Indexed by stage from 0, so it takes maxStage + 1 flags: 7 + 1 = 8. That this equals the
    // number of spells is chance.
    EXPECT_EQ(runState.stageReached, std::vector<bool>(8, false));
    EXPECT_EQ(stepInterval, 5);
}

TEST_F(RunStateTest, MaxStageNeverBelowZero) {
    struct Case {
        const char* name;
        std::vector<int> stages;
        int maxStage;
    };
    const Case cases[] = {
        {"empty table", {}, 0},
        {"all stage 0", {0, 0, 0}, 0},
        {"negative stages", {-4, -1}, 0},
        {"largest in the middle", {2, 9, -3, 4}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spells.clear();
        // Each case starts from a default RunState, so nothing left by the case before can pass
        // for its result.
        runState = RunState{};
        for (int stage : c.stages) spells.push_back(spellWithSuccessRate(0, stage, 1));
        initRunState();
        EXPECT_EQ(runState.maxStage, c.maxStage);
        // The floor of 0 leaves one flag even for an empty table; stages {2, 9, -3, 4} give 9 and
        // so ten flags.
        EXPECT_EQ(runState.stageReached, std::vector<bool>(c.maxStage + 1, false));
        EXPECT_EQ(runState.patternSkill.size(), c.stages.size());
    }
}

TEST_F(RunStateTest, AbsurdStageKeepsTheFlagsSmall) {
    // A stage of the largest 32-bit number: maxStage says so, but flags are
    // kept only for the first 65536 stages, and the high stage has none.
    spells = {spellWithSuccessRate(0, 1, 1), spellWithSuccessRate(1, std::numeric_limits<std::int32_t>::max(), 1)};
    initRunState();
    EXPECT_EQ(runState.maxStage, std::numeric_limits<std::int32_t>::max());
    // maxStage + 1 would overflow a 32-bit int here, so the number of flags cannot be taken
    // straight from it.
    EXPECT_EQ(runState.stageReached.size(), 65536u);
    EXPECT_FALSE(stageFlag(std::numeric_limits<std::int32_t>::max()));
    // Standing at that spell sets no flag.
    headless::scriptRandom({100000});
    // The rate is 20 and the draw a miss. One attempt is all the first spell needs, so this single
    // call moves the run to the spell with the huge stage.
    resolveAttempt();
    EXPECT_EQ(runState.currentSpell, 1);
    EXPECT_EQ(runState.stageReached, std::vector<bool>(65536, false));
}

TEST_F(RunStateTest, SuccessRateIsClampedNotRounded) {
    struct Case {
        const char* name;
        double dodgeCoef, patternCoef, difficulty, pattern;
        double expected;
    };
    // NaN compares false with every number, so a clamp built from plain comparisons can let it
    // through. The last two cases pin it to 0; the second of them makes its NaN inside the sum, as
    // 100 * inf - inf.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"fresh run", 0.5, 1.0, 30.0, 0.0, 20.0},
        {"pattern knowledge counts", 0.5, 1.0, 30.0, 12.5, 32.5},
        {"150 gives 100", 1.5, 0.0, 0.0, 0.0, 100.0},
        {"100 gives 100", 1.0, 0.0, 0.0, 0.0, 100.0},
        {"just above 0 stays", 0.0, 0.0, -0.001, 0.0, 0.001},
        {"0 gives 0", 1.0, 0.0, 100.0, 0.0, 0.0},
        {"-20 gives 0", 0.0, 0.0, 20.0, 0.0, 0.0},
        {"NaN gives 0", nan, 0.0, 0.0, 0.0, 0.0},
        {"infinity minus infinity gives 0", inf, 0.0, inf, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runState.dodgeSkill = 100.0;
        // The spell has slot 1. The 0 at slot 0 makes a lookup of the wrong slot visible: the
        // second case would give 20, not 32.5.
        runState.patternSkill = {0.0, c.pattern};
        SpellRecord spell = spellWithSuccessRate(1, 0, 1);
        spell.dodgeCoef = c.dodgeCoef;
        spell.patternCoef = c.patternCoef;
        spell.difficulty = c.difficulty;
        // The rate is dodgeSkill * dodgeCoef + pattern * patternCoef - difficulty, held to 0..100:
        // 100 * 0.5 + 12.5 * 1 - 30 = 32.5, while 100 * 1.5 = 150 becomes 100.
        EXPECT_DOUBLE_EQ(successRate(spell), c.expected);
    }
}

TEST_F(RunStateTest, SlotOutsidePatternSkillHasNoKnowledge) {
    runState.dodgeSkill = 100.0;
    runState.patternSkill = {40.0, 60.0};
    for (int slot : {-1, 2, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(slot);
        SpellRecord spell = spellWithSuccessRate(slot, 0, 1);
        spell.dodgeCoef = 0.5;
        // With a coefficient of 1, knowledge wrongly found would show in the rate: 40 would make
        // it 60, while none leaves 100 * 0.5 - 30 = 20.
        spell.patternCoef = 1.0;
        spell.difficulty = 30.0;
        EXPECT_EQ(patternSkillAt(slot), nullptr);
        EXPECT_EQ(patternKnowledge(spell), 0.0);
        EXPECT_EQ(successRate(spell), 20.0);
    }
    ASSERT_NE(patternSkillAt(1), nullptr);
    // The pointer leads into the vector itself, so a write through it changes the run state. It
    // must not be kept across a call that resizes the vector, such as initRunState.
    EXPECT_EQ(patternSkillAt(1), &runState.patternSkill[1]);
    EXPECT_EQ(patternKnowledge(spellWithSuccessRate(0, 0, 1)), 40.0);
}

TEST_F(RunStateTest, StageOutsideTheFlagsReadsFalse) {
    runState.stageReached = {true, false, true};
    EXPECT_TRUE(stageFlag(0));
    EXPECT_FALSE(stageFlag(1));
    EXPECT_TRUE(stageFlag(2));
    // One past the last flag. It reads the same as stage 1, which has a flag that is false, so a
    // caller cannot tell the two apart.
    EXPECT_FALSE(stageFlag(3));
    EXPECT_FALSE(stageFlag(-1));
    EXPECT_FALSE(stageFlag(std::numeric_limits<std::int32_t>::min()));
}

} // namespace
