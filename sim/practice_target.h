// What a practice target names: the one home of the meaning of the number
// that runState's practiceTarget and a practice label's target hold. With
// n spells in the table and the run state's maxStage:
//   0 .. n - 1                     the spell at that position in the table
//   n + s, for 0 <= s < maxStage   the stage s
//   n + maxStage and above         EX (the EX label's own is n + maxStage + 1)
//   below 0                        nothing: only the attempted spell trains
// Everything else works on PracticeTarget: practiceTargetOf reads a number,
// practiceTargetFor makes one.
#pragma once

#include <cstdint>

struct PracticeTarget {
    enum Kind { None, Spell, Stage, Ex };
    Kind kind = None;
    std::int64_t index = 0;   // the spell's position, or the stage; 0 for the others
};

// What target names, from the current spell table and run state.
PracticeTarget practiceTargetOf(std::int64_t target);

// The number that names what (the EX label's own for Ex, -1 for None).
// Made wide: a stage number from the table may be near the 32-bit limit,
// and the conversion to the 32-bit target wraps rather than overflowing (a
// wrapped target names nothing).
std::int32_t practiceTargetFor(const PracticeTarget& what);
