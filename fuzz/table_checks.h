// Shared by the fuzz targets and the regression test: how one input is cut
// into the two table files, and the checks run on the tables it gives.
//
// Input layout: the bytes of spell.csv, then optionally the separator line
// "##unit.csv\n" and the bytes of unit.csv, then optionally "##play\n" and
// bytes that steer a run of the game (used by the game target only).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "data/cell_number.h"
#include "data/csv_table.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "data/table_columns.h"
#include "data/unit_table.h"
#include "fuzz/csv_reference.h"

namespace fuzzing {

constexpr char unitSeparator[] = "##unit.csv\n";
constexpr char playSeparator[] = "##play\n";

struct Input {
    std::string spell;
    std::string unit;
    std::string play;
};

inline Input splitInput(const std::uint8_t* data, std::size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    Input input;
    std::size_t unitAt = all.find(unitSeparator);
    std::size_t playAt = all.find(playSeparator);
    std::size_t spellEnd = std::min(unitAt, playAt);
    input.spell = all.substr(0, spellEnd);
    if (unitAt != std::string::npos && unitAt < playAt) {
        std::size_t from = unitAt + sizeof unitSeparator - 1;
        input.unit = all.substr(from, playAt == std::string::npos ? std::string::npos : playAt - from);
    }
    if (playAt != std::string::npos)
        input.play = all.substr(playAt + sizeof playSeparator - 1);
    return input;
}

inline bool writeFile(const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

inline double streamNumber(const char* text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    return value;
}

// Loads name (holding bytes) into a CsvTable and compares it with the
// reference reading. Returns what differs, empty when nothing does.
inline std::string checkCsv(const char* name, const std::string& bytes) {
    reference::Table expected = reference::read(bytes);
    CsvTable table;
    if (!table.load(name))
        return std::string("load failed: ") + name;
    std::string fault;
    if (table.rowCount != expected.rows.size())
        fault = "rowCount";
    else if (table.columnCount != expected.columnCount)
        fault = "columnCount";
    else if (table.cellCapacity != expected.cellCapacity && !expected.cellsUnknown)
        fault = "cellCapacity";
    else if (table.file != nullptr)
        fault = "file left open";
    else if (table.cell(table.rowCount, 0) != nullptr || table.cell(0, table.columnCount) != nullptr)
        fault = "cell out of range";
    for (std::uint32_t r = 0; fault.empty() && !expected.cellsUnknown && r < table.rowCount; ++r) {
        const auto& row = expected.rows[r];
        for (std::uint32_t k = 0; fault.empty() && k < table.columnCount; ++k) {
            const char* text = table.cell(r, k);
            // Text up to the first zero byte, as any reader of a cell sees it.
            std::string want = k < row.size() ? row[k].c_str() : "";
            if (text == nullptr || want != text)
                fault = "cell " + std::to_string(r) + "," + std::to_string(k);
            else if (std::strlen(text) < 64) {
                double a = parseNumber(text), b = streamNumber(text);
                if (std::memcmp(&a, &b, sizeof a) != 0)
                    fault = "parseNumber of \"" + std::string(text) + "\"";
            }
        }
    }
    if (fault.empty() && table.load(name))
        fault = "second load accepted";
    table.release();
    if (fault.empty() && (table.rowCount || table.columnCount || table.cellCapacity || table.cell(0, 0)))
        fault = "release left data";
    return fault.empty() ? fault : std::string(name) + ": " + fault;
}

// Loads both tables into the program-wide arrays (emptied first) and
// checks what every reader of the records relies on.
inline std::string checkLoaders(const Input& input) {
    clearTables();
    loadSpellTable();
    loadUnitTable();
    const reference::Table spellRows = reference::read(input.spell);
    const reference::Table unitRows = reference::read(input.unit);
    if (spells.size() != (spellRows.rows.empty() ? 0 : spellRows.rows.size() - 1))
        return "spell count";
    if (units.size() != (unitRows.rows.empty() ? 0 : unitRows.rows.size() - 1))
        return "unit count";
    // Without the reference's conversion only the counts are compared.
    for (std::size_t i = 0; i < spells.size() && !spellRows.cellsUnknown; ++i) {
        const SpellRecord& spell = spells[i];
        std::size_t length = strnlen(spell.name, kTextCapacity);
        if (length >= kTextCapacity)
            return "spell name unterminated";
        const auto& row = spellRows.rows[i + 1];
        auto cellOf = [&](std::uint32_t column) {
            return std::string(spellRows.columnCount > column && row.size() > column ? row[column].c_str() : "");
        };
        std::string cell = cellOf(kSpellName);
        if (cell.compare(0, length, spell.name) != 0 ||
            (cell.size() < kTextCapacity && cell.size() != length) ||
            (cell.size() >= kTextCapacity && length < kTextCapacity - 2))
            return "spell name " + std::to_string(i);
        // Compared where the table has both columns (a column the whole
        // table lacks leaves the fresh record's value).
        if (spellRows.columnCount > kSpellAttemptsNeeded && spellRows.columnCount > kSpellHighlighted) {
            std::string attempts = cellOf(kSpellAttemptsNeeded);
            std::string highlight = cellOf(kSpellHighlighted);
            // A table with semicolons between its cells may write its
            // numbers with a decimal comma.
            auto number = [&](std::string cell) {
                const std::size_t comma = cell.find(',');
                if (spellRows.separator == ';' && comma != std::string::npos &&
                    cell.find(',', comma + 1) == std::string::npos && cell.find('.') == std::string::npos)
                    cell[comma] = '.';
                return streamNumber(cell.c_str());
            };
            if (spell.attemptsNeeded != truncateToInt(number(attempts)) ||
                spell.highlighted != (number(highlight) == 1.0))
                return "spell numbers " + std::to_string(i);
        }
    }
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].index != static_cast<std::int32_t>(i) ||
            strnlen(sheets[i].fileName, kTextCapacity) >= kTextCapacity)
            return "sheet entry";
    for (const UnitRecord& unit : units) {
        if (unit.sheetIndex < 0 || static_cast<std::size_t>(unit.sheetIndex) >= sheets.size())
            return "sheetIndex out of range";
        if (std::strcmp(unit.imageFile, sheets[unit.sheetIndex].fileName) != 0)
            return "unit and sheet name differ";
        if (strnlen(unit.name, kTextCapacity) >= kTextCapacity)
            return "unit name unterminated";
        for (int d = 0; d < 4; ++d)
            if (unit.frameX[d][3] != unit.frameX[d][1] || unit.frameY[d][0] != unit.frameY[d][3])
                return "frame tables";
    }
    int walker = findWalkerUnit();
    if (walker < -1 || walker >= static_cast<int>(units.size()))
        return "findWalkerUnit out of range";
    if (walker >= 0 && std::strcmp(units[walker].name, "Saelin") != 0)
        return "findWalkerUnit found another name";
    return std::string();
}

// Everything for one input, in the current working directory.
inline std::string checkTables(const Input& input) {
    if (!writeFile("spell.csv", input.spell) || !writeFile("unit.csv", input.unit))
        return "cannot write the table files";
    std::string fault = checkCsv("spell.csv", input.spell);
    if (fault.empty())
        fault = checkCsv("unit.csv", input.unit);
    if (fault.empty())
        fault = checkLoaders(input);
    return fault;
}

} // namespace fuzzing
