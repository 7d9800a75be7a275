// The columns of spell.csv and unit.csv, counted from 0: the numbers the
// loaders read them by, and the names and kinds the course check reports
// them under. Columns past the last one named here are not read.
#pragma once

#include <cstdint>

// spell.csv: one spell per line.
enum SpellColumn : std::uint32_t {
    kSpellSlot,
    kSpellName,
    kSpellStage,
    kSpellHighlighted,
    kSpellUnread,          // not read (the shipped table keeps a reading there)
    kSpellDodgeCoef,
    kSpellPatternCoef,
    kSpellDifficulty,
    kSpellAttemptsNeeded,
    kSpellColumnsRead
};

// unit.csv: one unit per line.
enum UnitColumn : std::uint32_t {
    kUnitId,
    kUnitBlockColumn,
    kUnitBlockRow,
    kUnitImageFile,
    kUnitName,
    kUnitColumnsRead
};

// What a column is called in a course's findings, and whether its cell is
// read as a number.
struct TableColumn {
    const char* name;
    bool number;
};

// By column number.
constexpr TableColumn kSpellColumns[kSpellColumnsRead] = {
    {"slot", true},        {"name", false},        {"stage", true},
    {"highlighted", true}, {"column 4", false},    {"dodgeCoef", true},
    {"patternCoef", true}, {"difficulty", true},   {"attemptsNeeded", true},
};
constexpr TableColumn kUnitColumns[kUnitColumnsRead] = {
    {"id", true}, {"blockColumn", true}, {"blockRow", true}, {"imageFile", false}, {"name", false},
};
