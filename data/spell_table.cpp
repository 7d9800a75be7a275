// Loading spell.csv: one record per data line, its cells read by column.
#include "data/spell_table.h"

#include <cstdint>

#include "data/cell_number.h"
#include "data/records.h"
#include "data/table_check.h"
#include "data/table_loader.h"

namespace {

// Each column's cell into its field; fields whose column the whole table
// lacks stay as a fresh record has them.
class SpellRows : public TableRows {
public:
    void reserve(std::uint64_t rows) override { spells.reserve(before_ + rows); }
    void add(const CellValue* cells) override {
        auto number = [&](SpellColumn k, auto store) {
            if (cells[k].present) store(cells[k].number);
        };
        number(kSpellSlot, [&](double n) { record_.slot = truncateToInt(n); });
        if (cells[kSpellName].present) record_.name = cells[kSpellName].text;
        number(kSpellStage, [&](double n) { record_.stage = truncateToInt(n); });
        number(kSpellHighlighted, [&](double n) { record_.highlighted = n == 1.0; });
        number(kSpellDodgeCoef, [&](double n) { record_.dodgeCoef = n; });
        number(kSpellPatternCoef, [&](double n) { record_.patternCoef = n; });
        number(kSpellDifficulty, [&](double n) { record_.difficulty = n; });
        number(kSpellAttemptsNeeded, [&](double n) { record_.attemptsNeeded = truncateToInt(n); });
        spells.push_back(record_);
    }
    void undo() override {
        spells.resize(before_);
        spells.shrink_to_fit();
    }

private:
    const std::size_t before_ = spells.size();
    SpellRecord record_;
};

} // namespace

void loadSpellTable() {
    SpellRows rows;
    // Each spell also gets its pattern knowledge in the run state.
    loadTable(kSpellTable, sizeof(SpellRecord) + sizeof(double), rows, spellReading);
}
