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

// A cell of a table, by row and column.
struct CellPlace {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

void addFinding(const std::string& file, std::uint32_t line, bool error, const std::string& message);

// Findings of one kind, one a line: the first ten lines in full (each line
// with all of its findings), then, when the object goes, one finding at the
// eleventh line's place for the rest, so that a table of a million bad
// lines gives a screenful. Lines are added in increasing order.
class LineFindings {
public:
    // kind: the problem in a few words, for the line about the rest.
    LineFindings(const char* file, bool error, const char* kind) : file_(file), error_(error), kind_(kind) {}
    ~LineFindings();
    LineFindings(const LineFindings&) = delete;
    LineFindings& operator=(const LineFindings&) = delete;
    void add(std::uint32_t line, const std::string& message);

private:
    static constexpr int shownLines = 10;
    const char* file_;
    bool error_;
    const char* kind_;
    int shown_ = 0;
    std::uint64_t more_ = 0;
    std::uint32_t moreFrom_ = 0;
    std::uint32_t lastLine_ = 0;
};

// "FILE:LINE: error: message" or "FILE: warning: message" (no LINE when it
// is 0), Shift-JIS.
std::string formatFinding(const CourseFinding& finding);

// A table's or a name's text for a message: cut to about 60 bytes on a
// character boundary, "..." marking the cut.
std::string shownText(const char* text);
// A name for a message: shownText, in quotes where it is empty or begins or
// ends with a space or a tab, which the message would otherwise hide.
std::string quotedName(const char* text);

// The findings about a table that load has just read (or failed to read),
// by its description: why it was not read, the name the folder gives it
// where it differs in case, a 0x1A byte, an open quote, a last line without
// a line break, the save format a spreadsheet chose (UTF-16, Windows-1252,
// semicolons or tabs between the cells, CR alone at the line ends), text
// that is not code page 932, that a UTF-8 table could not convert or that
// the font cannot draw, a header that reads as a data line, and every data
// line's cells: too few, too many, all empty, numbers that do not read
// wholly as numbers (notWhole, in row order: the loader finds them as it
// reads each number). Returns the lines that hold an error of their own
// (cells the game misreads), in order, listed or not.
std::vector<std::uint32_t> checkTable(const TableDescription& description, const CsvTable& table,
                                      const std::vector<CellPlace>& notWhole);
