// Loading unit.csv: the units, their frame tables and the sprite sheets
// they name, each sheet loaded once.
#include "data/unit_table.h"

#include <cstring>
#include <new>
#include <utility>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/cell_number.h"
#include "data/csv_table.h"
#include "data/records.h"
#include "data/table_check.h"
#include "data/table_columns.h"
#include "platform/platform.h"

void loadUnitTable() {
    CsvTable table;
    // The number cells that do not read wholly as numbers, for the check.
    std::vector<CellPlace> notWhole;
    if (table.load("unit.csv")) {
        const std::size_t unitsBefore = units.size();
        const std::size_t sheetsBefore = sheets.size();
        const std::uint64_t rows = table.rowCount > 1 ? table.rowCount - 1 : 0;
        const std::uint64_t needed = rows * sizeof(UnitRecord) + table.memoryBytes();
        try {
            if (needed > UsableMemoryBytes())
                throw std::bad_alloc();
            units.reserve(unitsBefore + rows);
            // Fields whose column the whole table lacks stay as a fresh
            // record has them.
            UnitRecord record;
            // The image file name as the record keeps it (cut to 1023 bytes).
            std::string imageFile;
            std::int32_t blockColumn = 0;
            std::int32_t blockRow = 0;
            // The first entry of each file name, the same answer as going
            // through sheets in order, without doing so for every row.
            std::unordered_map<std::string, std::int32_t> sheetByName;
            for (const SheetEntry& entry : sheets)
                sheetByName.emplace(entry.fileName.c_str(), entry.index);

            const std::uint32_t columns =
                table.columnCount < kUnitColumnsRead ? table.columnCount : kUnitColumnsRead;
            for (std::uint32_t row = 1; row < table.rowCount; ++row) {
                for (std::uint32_t column = 0; column < columns; ++column) {
                    const char* text = table.cell(row, column);
                    double number = 0.0;
                    if (kUnitColumns[column].number) {
                        bool whole = true;
                        number = parseNumber(text, &whole);
                        if (!whole) notWhole.push_back({row, column});
                    }
                    switch (column) {
                    case kUnitId: record.id = truncateToInt(number); break;
                    case kUnitBlockColumn: blockColumn = truncateToInt(number); break;
                    case kUnitBlockRow: blockRow = truncateToInt(number); break;
                    case kUnitImageFile: imageFile.assign(text, cutTextLength(text, kTextCapacity)); break;
                    case kUnitName: record.name = text; break;
                    default: break;
                    }
                }
                SetTransparentColour(128, 132, 220);
                // Exact bytes: case and paths are not normalised here.
                auto found = sheetByName.find(imageFile);
                if (found != sheetByName.end()) {
                    record.sheetIndex = found->second;
                } else {
                    SheetEntry entry;
                    entry.index = static_cast<std::int32_t>(sheets.size());
                    entry.fileName = imageFile.c_str();
                    // The file's own spelling where the name differs from
                    // it only in case, so the sheet opens on every system.
                    char actual[kTextCapacity];
                    const bool byCase = !imageFile.empty() &&
                                        FindFileName(imageFile.c_str(), actual, sizeof actual) == 1;
                    if (byCase) entry.folderName = actual;
                    entry.image = LoadImageFile(byCase ? actual : imageFile.c_str(), 1);
                    sheets.push_back(entry);
                    sheetByName.emplace(imageFile, entry.index);
                    record.sheetIndex = entry.index;
                }
                // The sheet's own copy of the same bytes.
                record.imageFile = sheets[static_cast<std::size_t>(record.sheetIndex)].fileName;
                record.frameX = FrameTable(blockColumn, FrameTable::Horizontal);
                record.frameY = FrameTable(blockRow, FrameTable::Vertical);
                units.push_back(record);
            }
        } catch (const std::bad_alloc&) {
            units.resize(unitsBefore);
            units.shrink_to_fit();
            sheets.resize(sheetsBefore);
            table.reading.failure = kTableTooLarge;
        }
    }
    checkTable("unit.csv", table, kUnitColumns, kUnitColumnsRead, notWhole);
    unitReading = std::move(table.reading);
    table.release();
}

int findWalkerUnit() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (std::strcmp(units[i].name, "Saelin") == 0)
            return static_cast<int>(i);
    return -1;
}
