// One attempt: the hit test, lives and death, the move through the table,
// the finish, training, stage flags, the menu rebuild, and tables whose slots
// or stages lie outside the run's arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/attempt.h"
#include "sim/run_state.h"
#include "tests/sim/sim_fixture.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace {

using simtest::hit;
using simtest::spellWithSuccessRate;
using simtest::miss;

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

class Attempt : public simtest::SimTest {
protected:
    void start(std::vector<SpellRecord> table) {
        spells = std::move(table);
        initRunState();
    }
    // One attempt with the given random value for the hit test.
    void attempt(int random) {
        headless::scriptRandom({random});
        resolveAttempt();
    }
};

TEST_F(Attempt, HitWhenTheMissingPercentExceedsTheDraw) {
    struct Case {
        const char* name;
        double rate;
        int random;
        bool hit;
    };
    const Case cases[] = {
        {"s 100, draw 0", 100.0, 0, false},
        {"s 100, draw 100000", 100.0, 100000, false},
        {"s 0, draw 0", 0.0, 0, true},
        {"s 0, draw 99999", 0.0, 99999, true},
        {"s 0, draw 100000", 0.0, 100000, false},
        // 87.5 > 87.499 but not 87.5 > 87.5: the test is strict.
        {"s 12.5, draw 87499", 12.5, 87499, true},
        {"s 12.5, draw 87500", 12.5, 87500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({spellWithSuccessRate(0, 0, 5, c.rate)});
        attempt(c.random);
        EXPECT_EQ(runState.lives, c.hit ? 1 : 2);
    }
}

TEST_F(Attempt, HitTestUsesTheSkillsBeforeTraining) {
    // s = 87.5 before the attempt's training and 87.6 after it; the draw
    // 12499 is a hit only against the first.
    SpellRecord spell = spellWithSuccessRate(0, 0, 5);
    spell.patternCoef = 1.0;
    spell.difficulty = -87.5;
    start({spell});
    runState.practiceTarget = 99;   // EX: no extra pattern growth
    attempt(12499);
    EXPECT_EQ(runState.lives, 1);
    EXPECT_DOUBLE_EQ(runState.patternSkill[0], 0.1);
}

TEST_F(Attempt, SpellTakesAttemptsNeededAttempts) {
    struct Case {
        const char* name;
        std::int32_t attemptsNeeded;
        std::int32_t attempts;   // attempts until the run stands at spell 1
    };
    const Case cases[] = {
        {"three", 3, 3},
        {"one", 1, 1},
        {"zero", 0, 1},
        {"negative", -5, 1},
        {"most negative", std::numeric_limits<std::int32_t>::min(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({spellWithSuccessRate(0, 0, c.attemptsNeeded), spellWithSuccessRate(1, 0, 1)});
        for (std::int32_t k = 1; k < c.attempts; ++k) {
            attempt(miss);
            EXPECT_EQ(runState.currentSpell, 0);
            EXPECT_EQ(runState.attemptNumber, k + 1);
        }
        attempt(miss);
        EXPECT_EQ(runState.currentSpell, 1);
        EXPECT_EQ(runState.attemptNumber, 1);
    }
}

TEST_F(Attempt, LargestAttemptsNeededStillEnds) {
    start({spellWithSuccessRate(0, 0, int32Max), spellWithSuccessRate(1, 0, 1)});
    runState.attemptNumber = int32Max - 1;
    attempt(miss);
    EXPECT_EQ(runState.currentSpell, 0);
    EXPECT_EQ(runState.attemptNumber, int32Max);
    attempt(miss);
    EXPECT_EQ(runState.currentSpell, 1);
    EXPECT_EQ(runState.attemptNumber, 1);
}

TEST_F(Attempt, DeathOnTheAttemptThatTakesTheLastLife) {
    start({spellWithSuccessRate(0, 2, 3), spellWithSuccessRate(1, 5, 5)});
    runState.currentSpell = 1;
    runState.attemptNumber = 2;
    runState.lives = 1;
    attempt(hit);
    EXPECT_EQ(runState.lives, 0);
    EXPECT_EQ(runState.currentSpell, 1);
    EXPECT_TRUE(messageLog.empty());

    attempt(hit);
    EXPECT_EQ(runState.lives, 2);
    EXPECT_EQ(runState.currentSpell, 0);
    EXPECT_EQ(runState.attemptNumber, 1);
    EXPECT_EQ(runState.continues, 1);
    EXPECT_EQ(runState.steps, 2);
    // The skills stay; the flag is that of the first spell's stage.
    EXPECT_DOUBLE_EQ(runState.patternSkill[1], 0.2);
    EXPECT_TRUE(runState.stageReached[2]);
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_EQ(messageLog[0].colourKind, 1);
    // しんだ。　Continue：1 in Shift-JIS.
    EXPECT_EQ(std::string(messageLog[0].text), "\x82\xb5\x82\xf1\x82\xbe\x81\x42\x81\x40" "Continue\x81\x46" "1");

    for (int k = 0; k < 3; ++k) attempt(hit);
    EXPECT_EQ(runState.continues, 2);
    ASSERT_EQ(messageLog.size(), 2u);
    EXPECT_EQ(std::string(messageLog[1].text), "しんだ。　Continue：2");
}

TEST_F(Attempt, LastAttemptFinishesTheRun) {
    start({spellWithSuccessRate(0, 0, 1), spellWithSuccessRate(1, 3, 2)});
    attempt(miss);
    attempt(miss);
    EXPECT_FALSE(runState.finished);
    EXPECT_TRUE(runState.stageReached[3]);
    runState.stageReached[3] = false;
    practiceMenu.clear();

    attempt(miss);
    EXPECT_TRUE(runState.finished);
    EXPECT_EQ(runState.currentSpell, 1);
    EXPECT_EQ(runState.attemptNumber, 1);
    EXPECT_EQ(runState.steps, 3);
    // No flag is set on the finishing attempt, but the menu is rebuilt.
    EXPECT_FALSE(runState.stageReached[3]);
    EXPECT_FALSE(practiceMenu.empty());
}

TEST_F(Attempt, DeathOnTheFinishingAttemptLeavesTheRunFinished) {
    start({spellWithSuccessRate(0, 1, 1), spellWithSuccessRate(1, 2, 1)});
    attempt(miss);
    runState.lives = 0;
    attempt(hit);
    EXPECT_TRUE(runState.finished);
    EXPECT_EQ(runState.currentSpell, 0);
    EXPECT_EQ(runState.attemptNumber, 1);
    EXPECT_EQ(runState.lives, 2);
    EXPECT_EQ(runState.continues, 1);
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_EQ(std::string(messageLog[0].text), "しんだ。　Continue：1");
    // The run stands at spell 0 but is finished: stage 1 gets no flag.
    EXPECT_FALSE(runState.stageReached[1]);
}

TEST_F(Attempt, StepsCountEveryAttemptAcrossDeaths) {
    start({spellWithSuccessRate(0, 0, 5), spellWithSuccessRate(1, 0, 5)});
    const int draws[] = {hit, hit, miss, hit, hit, hit, hit, miss};
    for (int r : draws) attempt(r);
    EXPECT_EQ(runState.steps, 8);
    EXPECT_EQ(runState.continues, 2);
    EXPECT_EQ(runState.currentSpell, 0);
    EXPECT_EQ(runState.attemptNumber, 2);
    EXPECT_EQ(runState.lives, 2);
}

TEST_F(Attempt, CountersStopAtTheTopOfTheirRange) {
    start({spellWithSuccessRate(0, 0, 5)});
    runState.steps = int32Max;
    runState.continues = int32Max;
    runState.lives = 0;
    attempt(hit);
    EXPECT_EQ(runState.steps, int32Max);
    EXPECT_EQ(runState.continues, int32Max);
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_EQ(std::string(messageLog[0].text), "しんだ。　Continue：2147483647");
}

TEST_F(Attempt, TrainingFollowsThePracticeTarget) {
    // n = 4 spells, maxStage 3: targets 0..3 spells, 4..6 stages 0..2,
    // 7 and above EX. Spells 1 and 2 share slot 1; no spell has stage 2.
    struct Case {
        const char* name;
        std::int32_t target;
        double dodge;
        std::vector<double> pattern;
    };
    const Case cases[] = {
        {"the attempted spell", 0, 100.0, {5.1, 0.0, 0.0, 0.0}},
        {"another spell", 3, 100.0, {0.1, 0.0, 0.0, 5.0}},
        {"stage 0", 4, 100.1, {0.6, 0.0, 0.0, 0.0}},
        {"stage 1, shared slot twice", 5, 100.1, {0.1, 1.0, 0.0, 0.0}},
        {"stage 2, no spell", 6, 100.1, {0.1, 0.0, 0.0, 0.0}},
        {"EX at n + maxStage", 7, 100.25, {0.1, 0.0, 0.0, 0.0}},
        {"EX far above", int32Max, 100.25, {0.1, 0.0, 0.0, 0.0}},
        {"negative, nothing more", -1, 100.0, {0.1, 0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({spellWithSuccessRate(0, 0, 3), spellWithSuccessRate(1, 1, 1), spellWithSuccessRate(1, 1, 1),
               spellWithSuccessRate(3, 3, 1)});
        runState.practiceTarget = c.target;
        attempt(miss);
        EXPECT_DOUBLE_EQ(runState.dodgeSkill, c.dodge);
        ASSERT_EQ(runState.patternSkill.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(runState.patternSkill[k], c.pattern[k]) << k;
        EXPECT_EQ(runState.steps, 1);
    }
}

TEST_F(Attempt, MaxStageZeroHasNoStageTarget) {
    start({spellWithSuccessRate(0, 0, 3), spellWithSuccessRate(1, 0, 3)});
    runState.practiceTarget = 2;
    attempt(miss);
    EXPECT_DOUBLE_EQ(runState.dodgeSkill, 100.25);
    EXPECT_DOUBLE_EQ(runState.patternSkill[0], 0.1);
    EXPECT_DOUBLE_EQ(runState.patternSkill[1], 0.0);
}

TEST_F(Attempt, TrainingComesBeforeTheMove) {
    // The last attempt at spell 0 trains spell 0's slot, not the next one's.
    start({spellWithSuccessRate(0, 0, 1), spellWithSuccessRate(1, 0, 1)});
    runState.practiceTarget = 5;
    attempt(miss);
    EXPECT_EQ(runState.currentSpell, 1);
    EXPECT_DOUBLE_EQ(runState.patternSkill[0], 0.1);
    EXPECT_DOUBLE_EQ(runState.patternSkill[1], 0.0);
}

TEST_F(Attempt, StageFlagOfTheSpellTheRunNowStandsAt) {
    start({spellWithSuccessRate(0, 1, 2), spellWithSuccessRate(1, 3, 1), spellWithSuccessRate(2, 4, 1)});
    EXPECT_EQ(runState.stageReached, std::vector<bool>(5, false));
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 1u);   // EX alone

    attempt(miss);
    EXPECT_EQ(runState.stageReached, (std::vector<bool>{false, true, false, false, false}));
    // The flag is set before the rebuild: spell 0 and stage 1 have labels.
    ASSERT_EQ(practiceMenu.size(), 3u);
    EXPECT_EQ(practiceMenu[0].target, 0);

    attempt(miss);   // moves to spell 1 of stage 3
    EXPECT_EQ(runState.stageReached, (std::vector<bool>{false, true, false, true, false}));
    attempt(miss);   // moves to spell 2 of stage 4 (maxStage: no stage label)
    EXPECT_EQ(runState.stageReached, (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(practiceMenu.size(), 6u);
}

TEST_F(Attempt, SlotsAndStagesOutsideTheArraysAreLeftAlone) {
    const std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
    // Four spells: patternSkill has 4 elements, maxStage 2 gives 3 flags.
    start({spellWithSuccessRate(-1, -1, 1), spellWithSuccessRate(4, int32Min, 1), spellWithSuccessRate(int32Max, 2, 1),
           spellWithSuccessRate(1, 0, 9)});
    ASSERT_EQ(runState.maxStage, 2);
    const struct {
        std::int32_t target;
    } targets[] = {{0}, {1}, {2}, {4 + 0}, {4 + 1}, {4 + 2}};
    for (auto t : targets) {
        runState.practiceTarget = t.target;
        attempt(miss);
    }
    // Spells 0 to 2 had no knowledge to train, and stages -1 and INT32_MIN
    // no flag to set; spell 3 (slot 1) got its 0.1, and stage 0 training 0.5.
    EXPECT_EQ(runState.patternSkill.size(), 4u);
    EXPECT_DOUBLE_EQ(runState.patternSkill[0], 0.0);
    EXPECT_DOUBLE_EQ(runState.patternSkill[1], 0.3 + 0.5);
    EXPECT_DOUBLE_EQ(runState.patternSkill[2], 0.0);
    EXPECT_DOUBLE_EQ(runState.patternSkill[3], 0.0);
    EXPECT_EQ(runState.stageReached, (std::vector<bool>{true, false, true}));
    EXPECT_DOUBLE_EQ(runState.dodgeSkill, 100.45);
    EXPECT_EQ(runState.currentSpell, 3);
    EXPECT_EQ(runState.steps, 6);
}

TEST_F(Attempt, EmptyTableMakesNoAttempt) {
    initRunState();
    rebuildPracticeMenu();
    const std::vector<MenuButton> menuBefore = practiceMenu;
    practiceMenu.clear();
    headless::scriptRandom({hit, 777});
    resolveAttempt();
    EXPECT_EQ(runState.steps, 0);
    EXPECT_EQ(runState.lives, 2);
    EXPECT_DOUBLE_EQ(runState.dodgeSkill, 100.0);
    EXPECT_FALSE(runState.finished);
    EXPECT_TRUE(practiceMenu.empty());
    EXPECT_TRUE(messageLog.empty());
    EXPECT_FALSE(menuBefore.empty());
    // No random value was drawn.
    EXPECT_EQ(RandomUpTo(100000), hit);
}

} // namespace
