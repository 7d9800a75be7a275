// The loaders' one loop over a table's rows, by its description.
#include "data/table_loader.h"

#include <new>
#include <utility>
#include <vector>

#include "data/cell_number.h"
#include "data/records.h"
#include "data/table_check.h"
#include "platform/platform.h"

// Finds the file's real spelling, loads the grid and turns each line after the header into one
// cell per described column, which rows takes in file order. The check runs even when opening or
// loading failed, and what the reading found moves to kept only after that.
void loadTable(const TableDescription& description, std::uint64_t bytesPerRow, TableRows& rows, CsvReading& kept) {
    CsvTable table;
    // The number cells that do not read wholly as numbers, for the check.
    std::vector<CellPlace> notWhole;
    // The folder's own spelling where it differs from the name only in case.
    char actual[kTextCapacity];
    const int found = FindFileName(description.file, actual, sizeof actual);
    const bool byCase = found == 1;
    // Several files that differ from the name only in case: none is opened.
    if (found == 2) {
        table.reading.opened = false;
        table.reading.failure = "cannot be opened: the folder holds " + joinedNames(actual) +
                                ", which differ from this name only in capitals, and none is the table: keep one, "
                                "named " + description.file + " letter for letter";
    } else if (table.load(byCase ? actual : description.file)) {
        // The header is not a record: 5 rows give 4. Without the test, an empty table's 0 - 1
        // would wrap to a huge count.
        const std::uint64_t count = table.rowCount > 1 ? table.rowCount - 1 : 0;
        const std::uint64_t needed = count * bytesPerRow + table.memoryBytes();
        // Where semicolons part the cells, a comma is free to be the decimal mark, as in 1,5.
        const bool decimalComma = table.reading.separator == ';';
        try {
            // Thrown before reserve, so undo must also work when nothing was reserved or added.
            if (needed > UsableMemoryBytes()) throw std::bad_alloc();
            rows.reserve(count);
            // One buffer serves every line, so add must take what it needs before returning.
            std::vector<CellValue> cells(description.count);
            for (std::uint32_t row = 1; row < table.rowCount; ++row) {
                const std::uint32_t reached = table.cellsOf(row);
                for (std::uint32_t k = 0; k < description.count; ++k) {
                    const TableColumn& column = description.columns[k];
                    CellValue& cell = cells[k];
                    const char* text = k < table.columnCount ? table.cell(row, k) : nullptr;
                    cell.present = text != nullptr || column.optional;
                    cell.text = text ? text : "";
                    cell.number = 0.0;
                    // An optional cell takes its default when left out or empty; an empty required
                    // number cell still goes to parseNumber.
                    if (column.optional && (k >= reached || cell.text[0] == '\0')) {
                        cell.number = column.defaultValue;
                    } else if (column.kind == CellKind::Number && text != nullptr) {
                        bool whole = true;
                        cell.number = parseNumber(text, &whole, decimalComma);
                        // Row 0 is the header, so the first data line is noted as row 1.
                        if (!whole) notWhole.push_back({row, k});
                    }
                }
                rows.add(cells.data());
            }
        } catch (const std::bad_alloc&) {
            rows.undo();
            table.reading.failure = kTableTooLarge;
        }
    }
    if (byCase) table.reading.folderName = actual;
    std::vector<std::uint32_t> faulted = checkTable(description, table, notWhole);
    kept = std::move(table.reading);
    // Set after the move, which would otherwise overwrite it.
    kept.faultedLines = std::move(faulted);
    table.release();
}
