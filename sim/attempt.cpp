// One attempt at the current spell and the training that follows it.
#include "sim/attempt.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "data/records.h"
#include "platform/platform.h"
#include "sim/practice_target.h"
#include "sim/run_state.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace {

constexpr int hitRandomMax = 100000;
constexpr double hitRandomDivisor = 1000.0;
constexpr double attemptedPatternGrowth = 0.1;
constexpr double spellTargetPatternGrowth = 5.0;
constexpr double stageTargetPatternGrowth = 0.5;
constexpr double stageTargetDodgeGrowth = 0.1;
constexpr double exTargetDodgeGrowth = 0.25;
constexpr int deathColourKind = 1;

// Counters stop at the top of their range instead of overflowing.
void countUp(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

void addToPattern(std::int32_t slot, double amount) {
    // A slot outside patternSkill has no knowledge to train.
    if (double* skill = patternSkillAt(slot)) *skill += amount;
}

bool currentSpellValid() {
    return runState.currentSpell >= 0 &&
           static_cast<std::size_t>(runState.currentSpell) < spells.size();
}

} // namespace

void trainAfterAttempt() {
    if (!currentSpellValid()) return;
    addToPattern(spells[static_cast<std::size_t>(runState.currentSpell)].slot, attemptedPatternGrowth);
    countUp(runState.steps);

    const PracticeTarget target = practiceTargetOf(runState.practiceTarget);
    switch (target.kind) {
    case PracticeTarget::None:
        break;
    case PracticeTarget::Spell:
        addToPattern(spells[static_cast<std::size_t>(target.index)].slot, spellTargetPatternGrowth);
        break;
    case PracticeTarget::Stage:
        runState.dodgeSkill += stageTargetDodgeGrowth;
        for (const SpellRecord& spell : spells)
            if (spell.stage == target.index) addToPattern(spell.slot, stageTargetPatternGrowth);
        break;
    case PracticeTarget::Ex:
        runState.dodgeSkill += exTargetDodgeGrowth;
        break;
    }
}

void resolveAttempt() {
    // An empty table (or a run that was never started) has nothing to attempt.
    if (!currentSpellValid()) return;

    const double rate = successRate(spells[static_cast<std::size_t>(runState.currentSpell)]);
    const int r = RandomUpTo(hitRandomMax);
    if ((100.0 - rate) > r / hitRandomDivisor) {
        if (runState.lives > std::numeric_limits<std::int32_t>::min()) --runState.lives;
    }

    trainAfterAttempt();

    // 64-bit, so that an attemptsNeeded of the largest 32-bit number still
    // ends: the attempt number never goes past it.
    const SpellRecord& attempted = spells[static_cast<std::size_t>(runState.currentSpell)];
    const std::int64_t nextAttempt = static_cast<std::int64_t>(runState.attemptNumber) + 1;
    if (nextAttempt > attempted.attemptsNeeded) {
        runState.attemptNumber = 1;
        if (static_cast<std::size_t>(runState.currentSpell) + 1 < spells.size())
            ++runState.currentSpell;
        else
            runState.finished = true;
    } else {
        runState.attemptNumber = static_cast<std::int32_t>(nextAttempt);
    }

    if (runState.lives < 0) {
        runState.currentSpell = 0;
        runState.attemptNumber = 1;
        runState.lives = kSpareLives;
        countUp(runState.continues);
        addLogLine(deathColourKind, "しんだ。　Continue：%d", runState.continues);
    }

    // The flag of the stage the run now stands at, before any attempt at it.
    if (!runState.finished) {
        const std::int32_t stage = spells[static_cast<std::size_t>(runState.currentSpell)].stage;
        // A stage outside stageReached has no flag to set.
        if (stage >= 0 && static_cast<std::size_t>(stage) < runState.stageReached.size())
            runState.stageReached[static_cast<std::size_t>(stage)] = true;
    }

    rebuildPracticeMenu();
}
