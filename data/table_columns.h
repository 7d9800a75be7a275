// The columns of spell.csv and unit.csv, counted from 0: the numbers the
// loaders read them by, and the names and kinds the course check reports
// them under. Columns past the last one named here are not read.
#pragma once

#include <cstddef>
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
// read as a number. Each entry names its own column, so that the tables
// below are checked while compiling: one entry for every column read, in
// column order (a column added to an enum without its entry here, or an
// entry out of place, stops the build).
struct TableColumn {
    std::uint32_t column;
    const char* name;
    bool number;
};

// Whether entries holds exactly one entry for each column 0 .. count - 1,
// in order, each with a name.
template <std::size_t N>
constexpr bool namesEveryColumn(const TableColumn (&entries)[N], std::uint32_t count) {
    if (N != count) return false;
    for (std::size_t k = 0; k < N; ++k)
        if (entries[k].column != k || entries[k].name == nullptr || entries[k].name[0] == '\0') return false;
    return true;
}

// By column number.
constexpr TableColumn kSpellColumns[] = {
    {kSpellSlot, "slot", true},
    {kSpellName, "name", false},
    {kSpellStage, "stage", true},
    {kSpellHighlighted, "highlighted", true},
    {kSpellUnread, "column 4", false},
    {kSpellDodgeCoef, "dodgeCoef", true},
    {kSpellPatternCoef, "patternCoef", true},
    {kSpellDifficulty, "difficulty", true},
    {kSpellAttemptsNeeded, "attemptsNeeded", true},
};
static_assert(namesEveryColumn(kSpellColumns, kSpellColumnsRead),
              "kSpellColumns: one entry for each SpellColumn, in order");

constexpr TableColumn kUnitColumns[] = {
    {kUnitId, "id", true},
    {kUnitBlockColumn, "blockColumn", true},
    {kUnitBlockRow, "blockRow", true},
    {kUnitImageFile, "imageFile", false},
    {kUnitName, "name", false},
};
static_assert(namesEveryColumn(kUnitColumns, kUnitColumnsRead),
              "kUnitColumns: one entry for each UnitColumn, in order");
