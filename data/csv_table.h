// CsvTable: a whole comma-separated file read into a grid of cell texts.
// Text mode (CR LF reads as LF, 0x1A ends the file), double-quote quoting,
// doubled quotes, no escapes, nothing trimmed. The text after the last line
// break is not part of the table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct CsvTable {
    std::FILE* file = nullptr;       // open only while load runs
    std::uint32_t rowCount = 0;      // line breaks outside quoted text
    std::uint32_t columnCount = 0;   // cells on the widest line
    std::uint32_t cellCapacity = 0;  // longest cell's length + 1
    // The grid, stored compactly: every reached cell's text, zero-terminated,
    // one after another in cellText; cellStart gives each reached cell's
    // offset by row, and rowStart the first cell of each row (rowCount + 1
    // entries once loaded, the last one the end of the last row).
    std::vector<char> cellText;
    std::vector<std::uint32_t> cellStart;
    std::vector<std::uint32_t> rowStart;

    // False when the table is not empty, the file cannot be opened or is
    // not a regular file, or the grid would need more memory than the
    // machine has (reported with ReportProblem); the table is then empty.
    bool load(const char* fileName);
    // The zero-terminated text of a cell for row < rowCount and
    // column < columnCount (empty text for a cell its line does not reach);
    // nullptr otherwise.
    const char* cell(std::uint32_t row, std::uint32_t column) const;
    // Back to the empty table.
    void release();
    // Bytes that the grid holds.
    std::uint64_t memoryBytes() const;
};

// The one problem line for a table that does not fit in memory
// (load refuses such a file; the loaders refuse tables whose records would
// not fit).
void reportTableTooLarge(const char* fileName);
