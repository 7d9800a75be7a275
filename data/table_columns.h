// The columns of spell.csv and unit.csv, counted from 0: one description of
// each table (every column's name, kind and what a cell the line lacks
// reads as) that the loaders read the cells by, the course check names them
// by and the tests write their headers from. Columns past the last one
// described are not read. A column is found by its position only: the
// header's words are never read (the shipped header is Japanese).
//
// A column added after the last one may be optional: a line that ends
// before it, or an empty cell there, reads as its default, so a table
// written before the column existed loads as it did. The columns up to the
// first optional one are required of every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// How a column's cell is read.
enum class CellKind : std::uint8_t {
    Number,   // its leading decimal number (0 when there is none)
    Text,     // its bytes as they are
    Unread,   // not at all
};

// One column: its number (so that the tables below are checked while
// compiling: one entry for every column read, in column order), the name a
// course's findings give it, its kind, and whether a line may lack it.
struct TableColumn {
    std::uint32_t column;
    const char* name;
    CellKind kind;
    bool optional = false;      // a missing or empty cell reads as defaultValue
    double defaultValue = 0.0;  // (a text column's default is the empty text)
};

// A table: its file, its columns, and how many of them every line must
// reach (the columns before the first optional one).
struct TableDescription {
    const char* file;
    const TableColumn* columns;
    std::uint32_t count;
    std::uint32_t required;
    const char* row;         // what one data line is, in a finding: "spell"
    const char* emptyLine;   // what the game makes of a line of empty cells
};

// Whether entries holds exactly one entry for each column 0 .. count - 1,
// in order, each with a name, and no required column after an optional one.
template <std::size_t N>
constexpr bool describesEveryColumn(const TableColumn (&entries)[N], std::uint32_t count) {
    if (N != count) return false;
    bool optionalSeen = false;
    for (std::size_t k = 0; k < N; ++k) {
        if (entries[k].column != k || entries[k].name == nullptr || entries[k].name[0] == '\0') return false;
        if (optionalSeen && !entries[k].optional) return false;
        optionalSeen = optionalSeen || entries[k].optional;
    }
    return true;
}

// The columns before the first optional one.
template <std::size_t N>
constexpr std::uint32_t requiredColumns(const TableColumn (&entries)[N]) {
    std::uint32_t k = 0;
    while (k < N && !entries[k].optional) ++k;
    return k;
}

// By column number.
constexpr TableColumn kSpellColumns[] = {
    {kSpellSlot, "slot", CellKind::Number},
    {kSpellName, "name", CellKind::Text},
    {kSpellStage, "stage", CellKind::Number},
    {kSpellHighlighted, "highlighted", CellKind::Number},
    {kSpellUnread, "column 4", CellKind::Unread},
    {kSpellDodgeCoef, "dodgeCoef", CellKind::Number},
    {kSpellPatternCoef, "patternCoef", CellKind::Number},
    {kSpellDifficulty, "difficulty", CellKind::Number},
    {kSpellAttemptsNeeded, "attemptsNeeded", CellKind::Number},
};

constexpr TableColumn kUnitColumns[] = {
    {kUnitId, "id", CellKind::Number},
    {kUnitBlockColumn, "blockColumn", CellKind::Number},
    {kUnitBlockRow, "blockRow", CellKind::Number},
    {kUnitImageFile, "imageFile", CellKind::Text},
    {kUnitName, "name", CellKind::Text},
};
static_assert(describesEveryColumn(kSpellColumns, kSpellColumnsRead),
              "kSpellColumns: one entry for each SpellColumn, in order");
static_assert(describesEveryColumn(kUnitColumns, kUnitColumnsRead),
              "kUnitColumns: one entry for each UnitColumn, in order");

// The description of a table whose columns entries describes: every one of
// them read, those before the first optional one required of every line.
template <std::size_t N>
constexpr TableDescription describeTable(const char* file, const TableColumn (&entries)[N], const char* row,
                                         const char* emptyLine) {
    return {file, entries, static_cast<std::uint32_t>(N), requiredColumns(entries), row, emptyLine};
}

constexpr TableDescription kSpellTable =
    describeTable("spell.csv", kSpellColumns, "spell", "a spell with no name and every number 0, hit every time");
constexpr TableDescription kUnitTable =
    describeTable("unit.csv", kUnitColumns, "unit", "a unit with no name and no sheet");

// A header line of the columns' names, separated by commas, with its line
// break: what a table written from this description begins with.
inline std::string headerLine(const TableDescription& table) {
    std::string line;
    for (std::uint32_t k = 0; k < table.count; ++k)
        line += std::string(k ? "," : "") + table.columns[k].name;
    return line + "\n";
}
