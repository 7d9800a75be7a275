// What a practice target names, and the targets of the labels.
#include "sim/practice_target.h"

#include "data/records.h"
#include "sim/run_state.h"

namespace {

std::int64_t spellCount() { return static_cast<std::int64_t>(spells.size()); }

// Keeps the low 32 bits: 2147483648 comes out as -2147483648, which practiceTargetOf reads as
// None.
std::int32_t wrapped(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

} // namespace

PracticeTarget practiceTargetOf(std::int64_t target) {
    const std::int64_t n = spellCount();
    if (target < 0) return {PracticeTarget::None, 0};
    // trainAfterAttempt indexes spells with this unchecked, so the bound must be the table's
    // current size.
    if (target < n) return {PracticeTarget::Spell, target};
    if (target < n + runState.maxStage) return {PracticeTarget::Stage, target - n};
    return {PracticeTarget::Ex, 0};
}

std::int32_t spellPracticeTarget(std::size_t position) { return wrapped(static_cast<std::int64_t>(position)); }

std::int32_t stagePracticeTarget(std::int64_t stage) { return wrapped(spellCount() + stage); }

// With 10 spells and maxStage 3 this is 14, one past stagePracticeTarget(3), which is 13 and
// already reads as Ex.
std::int32_t exPracticeTarget() { return wrapped(spellCount() + runState.maxStage + 1); }
