// Loading unit.csv: the units, their frame tables and the sprite sheets
// they name, each sheet loaded once.
#include "data/unit_table.h"

#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "data/csv_table.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "platform/platform.h"

namespace {

constexpr int blockWidth = 72;
constexpr int blockHeight = 128;
constexpr int cellWidth = 24;
constexpr int cellHeight = 32;

// A block position times the block size can leave the 32-bit range for a
// table that asks for it; such positions stay at the range's ends.
std::int32_t sheetCoordinate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void fillFrameTables(UnitRecord& unit, std::int32_t blockColumn, std::int32_t blockRow) {
    for (int direction = 0; direction < 4; ++direction) {
        for (int frame = 0; frame < 3; ++frame)
            unit.frameX[direction][frame] = sheetCoordinate(
                std::int64_t{blockWidth} * blockColumn + cellWidth * frame);
        // The walk goes left, middle, right, middle.
        unit.frameX[direction][3] = unit.frameX[direction][1];
        for (int frame = 0; frame < 4; ++frame)
            unit.frameY[direction][frame] = sheetCoordinate(
                std::int64_t{blockHeight} * blockRow + cellHeight * direction);
    }
}

} // namespace

void loadUnitTable() {
    CsvTable table;
    if (table.load("unit.csv")) {
        // Fields whose column the whole table lacks stay zero or empty.
        UnitRecord record{};
        char imageFile[kTextCapacity] = {};
        std::int32_t blockColumn = 0;
        std::int32_t blockRow = 0;
        // The first entry of each file name, the same answer as going
        // through sheets in order, without doing so for every row.
        std::unordered_map<std::string, std::int32_t> sheetByName;
        for (const SheetEntry& entry : sheets)
            sheetByName.emplace(entry.fileName, entry.index);

        // Columns from 5 on have no use; nothing is read from them.
        const std::uint32_t columns = table.columnCount < 5 ? table.columnCount : 5;
        if (table.rowCount > 1)
            units.reserve(units.size() + (table.rowCount - 1));
        for (std::uint32_t row = 1; row < table.rowCount; ++row) {
            for (std::uint32_t column = 0; column < columns; ++column) {
                const char* text = table.cell(row, column);
                switch (column) {
                case 0: record.id = truncateToInt(parseNumber(text)); break;
                case 1: blockColumn = truncateToInt(parseNumber(text)); break;
                case 2: blockRow = truncateToInt(parseNumber(text)); break;
                case 3: copyRecordText(imageFile, kTextCapacity, text); break;
                case 4: copyRecordText(record.name, kTextCapacity, text); break;
                default: break;
                }
            }
            SetTransparentColour(128, 132, 220);
            // Exact bytes: case and paths are not normalised.
            auto found = sheetByName.find(imageFile);
            if (found != sheetByName.end()) {
                record.sheetIndex = found->second;
            } else {
                SheetEntry entry{};
                entry.index = static_cast<std::int32_t>(sheets.size());
                std::memcpy(entry.fileName, imageFile, sizeof entry.fileName);
                entry.image = LoadImageFile(imageFile, 1);
                sheets.push_back(entry);
                sheetByName.emplace(imageFile, entry.index);
                record.sheetIndex = entry.index;
            }
            std::memcpy(record.imageFile, imageFile, sizeof record.imageFile);
            fillFrameTables(record, blockColumn, blockRow);
            units.push_back(record);
        }
    }
    table.release();
}

int findWalkerUnit() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (std::strcmp(units[i].name, "Saelin") == 0)
            return static_cast<int>(i);
    return -1;
}
