// The state of the simulated run and the pace of its attempts.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"

struct RunState {
    double dodgeSkill = 0.0;             // general dodging skill
    std::vector<double> patternSkill;    // pattern knowledge by spell slot
    std::int32_t currentSpell = 0;       // position in spells
    std::int32_t attemptNumber = 0;      // attempt at the current spell, from 1
    std::int32_t lives = 0;              // spare lives
    std::int32_t steps = 0;              // attempts in the whole run
    std::int32_t maxStage = 0;           // largest stage, never below 0
    std::int32_t practiceTarget = 0;     // spell, stage or EX target
    std::int32_t continues = 0;          // deaths so far
    bool finished = false;
    std::vector<bool> stageReached;      // one flag per stage 0..maxStage (65536 at most)

    // Facts of the spell table for the progress strip, so that a frame
    // looks only at what it draws (indexSpellTable; the table does not
    // change after loading). Rows of the danger grid: row 0 begins at
    // spell 0, and a row begins at every spell whose stage differs from the
    // previous spell's (from 0 for the first spell); the first
    // keptStageRows row starts are kept.
    static constexpr std::size_t keptStageRows = 32;
    std::vector<std::int32_t> stageRowStarts;
    // Positions of the spells whose attemptsNeeded is above 0, rising.
    std::vector<std::int32_t> spellsWithAttempts;
    // The number of spells indexed; the index serves while it equals
    // spells.size().
    std::size_t indexedSpells = 0;
    // The spells that can no longer be failed in this run (spellRetired),
    // which the practice menu's rebuild steps over: retiredSkip[i] is i for
    // a spell not known to be retired, and for a retired one a later spell
    // from which to go on looking (path-compressed). Made by the rebuild
    // when it first meets a retired spell (empty until then); emptied with
    // the index, and whenever dodgeSkill is found below retiredAtDodge.
    std::vector<std::int32_t> retiredSkip;
    double retiredAtDodge = 0.0;
    std::size_t retiredSpells = 0;       // how many are linked over
};

extern RunState runState;
// The spare lives of a run at its start and after every death: a hit with
// none left is a death.
constexpr std::int32_t kSpareLives = 2;
// The two paces: frames between two attempts.
constexpr std::int32_t kNormalPace = 50;
constexpr std::int32_t kFastPace = 5;
// Frames between two attempts: kNormalPace, or kFastPace after the speed
// toggle.
extern std::int32_t stepInterval;

// Resets runState from the loaded spell table (indexSpellTable included).
void initRunState();
// Fills the table facts of runState from spells.
void indexSpellTable();
// The success percentage of a spell, 0 to 100, from the current skills.
double successRate(const SpellRecord& spell);

// The pattern knowledge of a spell's slot; 0.0 for a slot that lies outside
// patternSkill. patternSkillAt gives nullptr there, so nothing is trained.
double patternKnowledge(const SpellRecord& spell);
double* patternSkillAt(std::int32_t slot);
// Whether the flag of a stage is set; false for a stage outside stageReached.
bool stageFlag(std::int32_t stage);
// Whether a spell can no longer be failed for the rest of the run: its
// success is 100 and neither coefficient is negative, so growing skills
// keep it there.
bool spellRetired(const SpellRecord& spell);
