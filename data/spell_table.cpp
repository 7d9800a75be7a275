// Loading spell.csv: one record per data line, its cells read by column.
#include "data/spell_table.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "data/cell_number.h"
#include "data/csv_table.h"
#include "data/records.h"
#include "data/table_check.h"
#include "data/table_columns.h"
#include "platform/platform.h"

// Loads spell.csv into a local grid, turns each line after the header into a record appended to
// spells, then passes the grid to checkTable with the number cells that did not read wholly.
// Running out of memory takes spells back to its earlier length and is told through
// reading.failure, the same way as a file that could not be read. The check runs on every outcome,
// before the reading moves to spellReading.
void loadSpellTable() {
    CsvTable table;
    // The number cells that do not read wholly as numbers, for the check.
    std::vector<CellPlace> notWhole;
    if (table.load("spell.csv")) {
        const std::size_t before = spells.size();
        // A table of no lines or only a header gives 0; the plain subtraction would wrap around
        // for rowCount 0.
        const std::uint64_t rows = table.rowCount > 1 ? table.rowCount - 1 : 0;
        // Each spell also gets its pattern knowledge in the run state.
        const std::uint64_t needed = rows * (sizeof(SpellRecord) + sizeof(double)) + table.memoryBytes();
        try {
            // Throwing here, before anything is reserved, sends a table that is too large through
            // the same handler as an allocation that really fails.
            if (needed > UsableMemoryBytes())
                throw std::bad_alloc();
            spells.reserve(before + rows);
            // Fields whose column the whole table lacks stay as a fresh
            // record has them.
            SpellRecord record;
            // One record serves all rows. Each row assigns the same columns, and a cell that a
            // short line lacks arrives as empty text, so nothing carries over from the row before.
            const std::uint32_t columns =
                table.columnCount < kSpellColumnsRead ? table.columnCount : kSpellColumnsRead;
            for (std::uint32_t row = 1; row < table.rowCount; ++row) {
                for (std::uint32_t column = 0; column < columns; ++column) {
                    const char* text = table.cell(row, column);
                    double number = 0.0;
                    if (kSpellColumns[column].number) {
                        bool whole = true;
                        number = parseNumber(text, &whole);
                        // Rows and columns are walked upwards, which gives the row order that
                        // checkCells relies on.
                        if (!whole) notWhole.push_back({row, column});
                    }
                    switch (column) {
                    case kSpellSlot: record.slot = truncateToInt(number); break;
                    case kSpellName: record.name = text; break;
                    case kSpellStage: record.stage = truncateToInt(number); break;
                    // Only exactly 1 switches the highlight on; 0, 2 or 1.5 leave it off.
                    case kSpellHighlighted: record.highlighted = number == 1.0; break;
                    case kSpellDodgeCoef: record.dodgeCoef = number; break;
                    case kSpellPatternCoef: record.patternCoef = number; break;
                    case kSpellDifficulty: record.difficulty = number; break;
                    case kSpellAttemptsNeeded: record.attemptsNeeded = truncateToInt(number); break;
                    default: break;
                    }
                }
                spells.push_back(record);
            }
        } catch (const std::bad_alloc&) {
            // Records of earlier loads stay; only those added here go, and the reserved space is
            // offered back.
            spells.resize(before);
            spells.shrink_to_fit();
            table.reading.failure = kTableTooLarge;
        }
    }
    checkTable("spell.csv", table, kSpellColumns, kSpellColumnsRead, notWhole);
    // The move has to follow checkTable, which still reads the failure, the encoding and the row
    // lines from the table.
    spellReading = std::move(table.reading);
    table.release();
}
