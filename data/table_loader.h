// Reading a table by its description (table_columns.h): the one loop of
// both loaders, from the file to a record per data line, with the course
// check's look at the table.
#pragma once

#include <cstdint>

#include "data/csv_table.h"
#include "data/table_columns.h"

// One cell as its column reads it.
struct CellValue {
    bool present = false;      // false: the whole table lacks a required column
    const char* text = "";     // the cell's text ("" where the line ends before it)
    double number = 0.0;       // a number column's number, or its default
};

// What a loader does with the rows.
class TableRows {
public:
    virtual ~TableRows() = default;
    // Room for rows more records; throws std::bad_alloc when there is none.
    virtual void reserve(std::uint64_t rows) = 0;
    // One data line: cells[k] for every described column k.
    virtual void add(const CellValue* cells) = 0;
    // Back to what there was before reserve.
    virtual void undo() = 0;
};

// Opens table.file (by the case-insensitive lookup the sheets have, when
// the folder spells it otherwise), gives every data line to rows, checks
// the table (table_check.h) and keeps what the reading found in kept. A
// table whose rows would need more than the machine holds (bytesPerRow
// each, besides the grid) is not loaded.
void loadTable(const TableDescription& table, std::uint64_t bytesPerRow, TableRows& rows, CsvReading& kept);
