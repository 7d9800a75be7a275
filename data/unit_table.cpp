// Loading unit.csv: the units, their frame tables and the sprite sheets
// they name, each sheet loaded once.
#include "data/unit_table.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "data/cell_number.h"
#include "data/records.h"
#include "data/table_check.h"
#include "data/table_loader.h"
#include "platform/platform.h"

namespace {

class UnitRows : public TableRows {
public:
    UnitRows() {
        // The first entry of each file name, the same answer as going
        // through sheets in order, without doing so for every row.
        for (const SheetEntry& entry : sheets) sheetByName_.emplace(entry.fileName.c_str(), entry.index);
    }
    void reserve(std::uint64_t rows) override { units.reserve(unitsBefore_ + rows); }
    void add(const CellValue* cells) override {
        // Fields whose column the whole table lacks stay as a fresh record
        // has them.
        if (cells[kUnitId].present) record_.id = truncateToInt(cells[kUnitId].number);
        if (cells[kUnitBlockColumn].present) blockColumn_ = truncateToInt(cells[kUnitBlockColumn].number);
        if (cells[kUnitBlockRow].present) blockRow_ = truncateToInt(cells[kUnitBlockRow].number);
        // The image file name as the record keeps it (cut to 1023 bytes).
        if (cells[kUnitImageFile].present) {
            const char* text = cells[kUnitImageFile].text;
            imageFile_.assign(text, cutTextLength(text, kTextCapacity));
        }
        if (cells[kUnitName].present) record_.name = cells[kUnitName].text;
        SetTransparentColour(128, 132, 220);
        // Exact bytes: case and paths are not normalised here.
        auto found = sheetByName_.find(imageFile_);
        if (found != sheetByName_.end()) {
            record_.sheetIndex = found->second;
        } else {
            SheetEntry entry;
            entry.index = static_cast<std::int32_t>(sheets.size());
            entry.fileName = imageFile_.c_str();
            // The file's own spelling where the name differs from it only
            // in case, so the sheet opens on every system.
            // Where several files do, none is the one meant.
            char actual[kTextCapacity];
            const int found = imageFile_.empty() ? -1 : FindFileName(imageFile_.c_str(), actual, sizeof actual);
            if (found == 1) entry.folderName = actual;
            if (found == 2) entry.caseTwins = joinedNames(actual).c_str();
            entry.image = found == 2 ? -1 : LoadImageFile(found == 1 ? actual : imageFile_.c_str(), 1);
            sheets.push_back(entry);
            sheetByName_.emplace(imageFile_, entry.index);
            record_.sheetIndex = entry.index;
        }
        // The sheet's own copy of the same bytes.
        record_.imageFile = sheets[static_cast<std::size_t>(record_.sheetIndex)].fileName;
        record_.frameX = FrameTable(blockColumn_, FrameTable::Horizontal);
        record_.frameY = FrameTable(blockRow_, FrameTable::Vertical);
        units.push_back(record_);
    }
    void undo() override {
        units.resize(unitsBefore_);
        units.shrink_to_fit();
        sheets.resize(sheetsBefore_);
    }

private:
    const std::size_t unitsBefore_ = units.size();
    const std::size_t sheetsBefore_ = sheets.size();
    UnitRecord record_;
    std::string imageFile_;
    std::int32_t blockColumn_ = 0;
    std::int32_t blockRow_ = 0;
    std::unordered_map<std::string, std::int32_t> sheetByName_;
};

} // namespace

void loadUnitTable() {
    UnitRows rows;
    loadTable(kUnitTable, sizeof(UnitRecord), rows, unitReading);
}

int findWalkerUnit() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (std::strcmp(units[i].name, "Saelin") == 0)
            return static_cast<int>(i);
    return -1;
}
