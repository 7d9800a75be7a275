// The course check's findings, and its part that looks at a table while the
// reader holds it: how the file ends, its encoding and every line's cells.
// The loaders run it on spell.csv and unit.csv; the rest of the check (the
// records, the sheets, the pictures: app/course_check.h) runs after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/csv_table.h"
#include "data/table_columns.h"

// One problem of a course, with where it is.
struct CourseFinding {
    std::string file;     // as the game names it, relative to the course folder
    std::uint32_t line = 0;  // 1 for the first line; 0 when no line applies
    bool error = true;    // false: a warning
    std::string message;  // Shift-JIS
};

// The findings of this start-up's loading, in the order found; emptied by
// clearTables.
extern std::vector<CourseFinding> courseFindings;
// What reading spell.csv and unit.csv found out (the lines of their rows
// among it), kept by the loaders for the rest of the check.
extern CsvReading spellReading;
extern CsvReading unitReading;

void addFinding(const std::string& file, std::uint32_t line, bool error, const std::string& message);

// "FILE:LINE: error: message" or "FILE: warning: message" (no LINE when it
// is 0), Shift-JIS.
std::string formatFinding(const CourseFinding& finding);

// A table's or a name's text for a message: cut to about 60 bytes on a
// character boundary, "..." marking the cut.
std::string shownText(const char* text);

// The findings about a table that load has just read (or failed to read):
// why it was not read, a 0x1A byte, an open quote, a last line without a
// line break, text that is not code page 932 or that a UTF-8 table could not
// convert, semicolons for commas, and every data line's cells: too few, too
// many, all empty, numbers that do not read wholly as numbers. columns and
// needed: the table's columns as the loader reads them.
void checkTable(const char* fileName, const CsvTable& table, const TableColumn* columns, std::uint32_t needed);
