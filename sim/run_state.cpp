// The state of the simulated run, its pace, and the success percentage.
#include "sim/run_state.h"

#include <cstddef>
#include <cstdint>

RunState runState;
std::int32_t stepInterval = kNormalPace;

namespace {

// Stage flags are kept for stages 0 to this value at most. A table may name
// any stage up to the largest 32-bit number; a flag array that size would
// take hundreds of megabytes and every menu rebuild would walk it. A spell of
// a higher stage has no flag: it reads false and is never set.
constexpr std::int32_t highestFlaggedStage = 65535;

} // namespace

void initRunState() {
    runState.dodgeSkill = 100.0;
    runState.currentSpell = 0;
    runState.steps = 0;
    runState.maxStage = 0;
    runState.practiceTarget = 0;
    runState.continues = 0;
    runState.finished = false;
    runState.attemptNumber = 1;
    runState.lives = kSpareLives;

    // One element per spell, allocated at its size: a table may have
    // millions of spells.
    std::vector<double>(spells.size(), 0.0).swap(runState.patternSkill);
    for (const SpellRecord& spell : spells)
        if (runState.maxStage < spell.stage) runState.maxStage = spell.stage;

    const std::int32_t flagged =
        runState.maxStage < highestFlaggedStage ? runState.maxStage : highestFlaggedStage;
    runState.stageReached.clear();
    runState.stageReached.resize(static_cast<std::size_t>(flagged) + 1, false);
    indexSpellTable();
}

void indexSpellTable() {
    runState.stageRowStarts.assign(1, 0);
    std::size_t withAttempts = 0;
    for (const SpellRecord& spell : spells) withAttempts += spell.attemptsNeeded > 0;
    std::vector<std::int32_t>().swap(runState.spellsWithAttempts);
    runState.spellsWithAttempts.reserve(withAttempts);
    std::vector<std::int32_t>().swap(runState.retiredSkip);
    runState.retiredAtDodge = 0.0;
    runState.retiredSpells = 0;
    std::int32_t previousStage = 0;
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& spell = spells[i];
        if (spell.stage != previousStage && runState.stageRowStarts.size() < RunState::keptStageRows) {
            runState.stageRowStarts.push_back(static_cast<std::int32_t>(i));
            previousStage = spell.stage;
        }
        if (spell.attemptsNeeded > 0) runState.spellsWithAttempts.push_back(static_cast<std::int32_t>(i));
    }
    runState.indexedSpells = spells.size();
}

double* patternSkillAt(std::int32_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= runState.patternSkill.size()) return nullptr;
    return &runState.patternSkill[static_cast<std::size_t>(slot)];
}

double patternKnowledge(const SpellRecord& spell) {
    const double* skill = patternSkillAt(spell.slot);
    return skill ? *skill : 0.0;
}

bool stageFlag(std::int32_t stage) {
    if (stage < 0 || static_cast<std::size_t>(stage) >= runState.stageReached.size()) return false;
    return runState.stageReached[static_cast<std::size_t>(stage)];
}

bool spellRetired(const SpellRecord& spell) {
    return spell.dodgeCoef >= 0.0 && spell.patternCoef >= 0.0 && successRate(spell) == 100.0;
}

double successRate(const SpellRecord& spell) {
    const double value = spell.dodgeCoef * runState.dodgeSkill +
                         spell.patternCoef * patternKnowledge(spell) - spell.difficulty;
    // Strict tests: 100 and 0 come out as themselves, and NaN as 0.
    if (value > 100.0) return 100.0;
    if (value > 0.0) return value;
    return 0.0;
}
