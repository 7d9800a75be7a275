// What a practice target names. The target is one number (runState's
// practiceTarget, a practice label's target); with n spells in the table and
// the run state's maxStage:
//   0 .. n - 1                     the spell at that position in the table
//   n + s, for 0 <= s < maxStage   the stage s
//   n + maxStage and above         EX (the EX label's own is n + maxStage + 1)
//   below 0                        nothing: only the attempted spell trains
#pragma once

#include <cstddef>
#include <cstdint>

struct PracticeTarget {
    enum Kind { None, Spell, Stage, Ex };
    Kind kind = None;
    std::int64_t index = 0;   // the spell's position, or the stage
};

// What target names, from the current spell table and run state.
PracticeTarget practiceTargetOf(std::int64_t target);

// The targets of the labels. Made wide: a stage number from the table may be
// near the 32-bit limit, and the conversion to the 32-bit target wraps
// rather than overflowing (a wrapped target names nothing).
std::int32_t spellPracticeTarget(std::size_t position);
std::int32_t stagePracticeTarget(std::int64_t stage);
std::int32_t exPracticeTarget();
