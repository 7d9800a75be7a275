// What a practice target names, and the number that names it.
#include "sim/practice_target.h"

#include "data/records.h"
#include "sim/run_state.h"

namespace {

std::int64_t spellCount() { return static_cast<std::int64_t>(spells.size()); }

// Keeps the low 32 bits, so a sum past the 32-bit range wraps.
std::int32_t wrapped(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

} // namespace

// With 10 spells and a maxStage of 6, 0 to 9 are spells, 10 to 15 are stages 0 to 5, and 16
// upwards is Ex.
PracticeTarget practiceTargetOf(std::int64_t target) {
    const std::int64_t n = spellCount();
    if (target < 0) return {PracticeTarget::None, 0};
    if (target < n) return {PracticeTarget::Spell, target};
    if (target < n + runState.maxStage) return {PracticeTarget::Stage, target - n};
    return {PracticeTarget::Ex, 0};
}

std::int32_t practiceTargetFor(const PracticeTarget& what) {
    switch (what.kind) {
    case PracticeTarget::Spell:
        return wrapped(what.index);
    case PracticeTarget::Stage:
        return wrapped(spellCount() + what.index);
    case PracticeTarget::Ex:
        // In that example this gives 17, though 16 reads as Ex too.
        return wrapped(spellCount() + runState.maxStage + 1);
    case PracticeTarget::None:
        break;
    }
    // Any negative number reads back as None.
    return -1;
}
