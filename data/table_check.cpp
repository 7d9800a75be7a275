// The course check's findings and its look at each table as the reader
// leaves it: the lines and cells come from the reader's own pass, so the
// file is read again only to name the offsets of bytes that are not code
// page 932.
#include "data/table_check.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/cell_number.h"
#include "data/records.h"
#include "platform/platform.h"

// Turns what the reader noted about a table, and the cells themselves, into a list of findings
// with file, line and message. checkTable leads: a failed load gives one finding and ends there,
// otherwise problems of the whole file come first, then a header split by semicolons, then the
// data lines in checkCells. Everything goes through addFinding into courseFindings, which lives
// until clearTables. Kinds that may repeat on many lines or cells are held to ten in full; beyond
// that, LineFindings and checkConversion add one finding that counts the rest.
std::vector<CourseFinding> courseFindings;
CsvReading spellReading;
CsvReading unitReading;

void addFinding(const std::string& file, std::uint32_t line, bool error, const std::string& message) {
    courseFindings.push_back(CourseFinding{file, line, error, message});
}

std::string formatFinding(const CourseFinding& finding) {
    std::string out = finding.file;
    if (finding.line > 0) out += ":" + std::to_string(finding.line);
    out += finding.error ? ": error: " : ": warning: ";
    out += finding.message;
    return out;
}

LineFindings::~LineFindings() {
    if (more_ > 0)
        addFinding(file_, moreFrom_, error_,
                   std::to_string(more_) + (more_ == 1 ? " more line" : " more lines") + " from this one on " +
                       (more_ == 1 ? "has" : "have") + " the same problem (" + kind_ + ")");
}

void LineFindings::add(std::uint32_t line, const std::string& message) {
    if (line == lastLine_) {
        // A further message for the same line follows its line's fate: shown while nothing has
        // been held back, dropped once the line is part of the counted rest. Starting lastLine_ at
        // 0 works because real lines count from 1.
        if (more_ == 0) addFinding(file_, line, error_, message);
        return;
    }
    lastLine_ = line;
    if (shown_ < shownLines) {
        ++shown_;
        addFinding(file_, line, error_, message);
        return;
    }
    // Counts lines, not messages, and keeps the first line held back as the place for the summary.
    if (more_++ == 0) moreFrom_ = line;
}

std::string shownText(const char* text) {
    if (text == nullptr) return "";
    constexpr int shownBytes = 60;
    const std::size_t whole = std::strlen(text);
    if (whole <= static_cast<std::size_t>(shownBytes)) return text;
    // A capacity of 58 leaves at most 57 bytes of text, so the three dots bring the result to 60
    // at most. A text of exactly 60 bytes is returned whole; one of 61 is cut to 57, or to 56 if
    // the cut would split a two-byte character.
    return std::string(text, cutTextLength(text, shownBytes - 2)) + "...";
}

namespace {

std::string hexBytes(const std::string& bytes, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        char hex[8];
        // Without the cast to unsigned char, a byte such as 0x82 could widen to a negative int and
        // print as FFFFFF82.
        std::snprintf(hex, sizeof hex, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(bytes[i]));
        out += hex;
    }
    return out;
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whether every cell's text is code page 932 (the zeros between cells end
// a lead byte there too).
bool allShiftJis(const CsvTable& table) {
    const char* p = table.cellText.data();
    const char* end = p + table.cellText.size();
    while (p < end) {
        if (*p == '\0' || static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const int n = ShiftJisCharacterLength(p);
        // One bad place settles the answer. Its position in cellText would not serve as a file
        // offset, since line ends and separators are stored differently there, so
        // checkShiftJisBytes finds the offsets in the file.
        if (n == 0) return false;
        p += n;
    }
    return true;
}

// The bytes that are not code page 932, with their offsets in the file:
// read once more, only for a table that has such bytes. The first ten
// lines that hold any.
void checkShiftJisBytes(const char* file) {
    std::FILE* f = OpenRegularFile(file);
    if (!f) return;
    std::string text;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    const std::size_t stop = text.find('\x1A');
    // The table ends at the first 0x1A, so bytes after it never reach the game and are not judged.
    if (stop != std::string::npos) text.resize(stop);
    int reported = 0;
    std::uint32_t line = 1;
    std::uint32_t lastLine = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Counts every line break, inside quoted text too, so the number is a line of the file and
        // not a row of the table.
        if (c == '\n') ++line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = ShiftJisCharacterLength(text.c_str() + i);
        if (length > 0) {
            i += static_cast<std::size_t>(length);
            continue;
        }
        // One finding a line, for its first bad place; lastLine is set below even when nothing is
        // added.
        if (line != lastLine && reported < 10) {
            // A lead byte with a byte that cannot follow it: the pair.
            const std::size_t width = IsShiftJisLeadByte(c) && i + 1 < text.size() ? 2 : 1;
            addFinding(file, line, true,
                       std::string(width == 2 ? "bytes " : "byte ") + hexBytes(text, i, width) + " at byte offset " +
                           std::to_string(i) + (width == 2 ? " are" : " is") +
                           " not code page 932 (Shift-JIS) text; the game shows \"" + text.substr(i, width) + "\"");
            ++reported;
        }
        lastLine = line;
        // Steps one byte even when a pair was named, because the second byte may be fine by
        // itself. For 81 0A the pair is reported, and the 0A is then still counted as a line
        // break.
        ++i;
    }
}

// The characters of a UTF-8 table that code page 932 lacks: a warning for
// each of the first ten cells that hold any, naming the first.
void checkConversion(const char* file, const CsvTable& table, const TableColumn* columns, std::uint32_t needed) {
    const std::vector<CsvReading::Unconverted>& lost = table.reading.unconverted;
    std::size_t shown = 0;
    std::size_t cells = 0;
    for (std::size_t i = 0; i < lost.size(); ++i) {
        const CsvReading::Unconverted& u = lost[i];
        // Characters lost in the same cell stand next to each other in the list, so comparing with
        // the entry before is enough: three lost characters in one cell make one finding, named
        // after the first.
        if (i > 0 && lost[i - 1].row == u.row && lost[i - 1].column == u.column) continue;
        ++cells;
        // Counting goes on past the tenth cell for the summary: 13 cells give ten findings and one
        // about 3 more.
        if (shown == 10) continue;
        ++shown;
        char what[96];
        if (u.scalar == 0xFFFFFFFFu)
            std::snprintf(what, sizeof what, "bytes that are not UTF-8");
        else
            std::snprintf(what, sizeof what, "U+%04X, which code page 932 lacks", u.scalar);
        // Only the first needed columns have names; the test also keeps the index inside columns.
        // Others are given by their number, counted from 0.
        const std::string column = u.column < needed ? columns[u.column].name : "column " + std::to_string(u.column);
        const char* text = table.cell(u.row, u.column);
        addFinding(file, table.reading.lineOf(u.row), false,
                   column + " \"" + shownText(text ? text : "") + "\" holds " + what +
                       "; the game shows 〓 in its place");
    }
    if (cells > shown)
        addFinding(file, 0, false,
                   plural(cells - shown, "more cell holds", "more cells hold") +
                       " characters that code page 932 lacks, shown as 〓");
}

// Whether every cell of a row is empty: its text is nothing but the
// cells' zeros.
bool rowEmpty(const CsvTable& table, std::uint32_t row) {
    const std::uint32_t first = table.rowStart[row], next = table.rowStart[row + 1];
    const std::size_t from = table.cellStart[first];
    // The last row has no following cell whose start could mark its end, so the end of cellText
    // stands in.
    const std::size_t to = next < table.cellStart.size() ? table.cellStart[next] : table.cellText.size();
    // Each cell takes its text plus one zero. A line of two commas has 3 cells in 3 bytes and is
    // empty; with one letter added it has 4 bytes and is not.
    return to - from == next - first;
}

// A header of one cell holding the columns' names between semicolons: a
// spreadsheet's CSV of a locale whose decimal separator is the comma.
bool separatedBySemicolons(const CsvTable& table, std::uint32_t needed) {
    if (table.rowCount == 0 || table.cellsOf(0) != 1) return false;
    const char* header = table.cell(0, 0);
    std::uint32_t semicolons = 0;
    // Counting bytes is enough: a semicolon's value cannot be the second byte of a Shift-JIS
    // character.
    for (const char* p = header; *p; ++p) semicolons += *p == ';';
    // The names must number more than half of the columns needed: for 7 columns, 4 names or 3
    // semicolons. The second test matters for a needed of 0 or 1, where a header without
    // semicolons would pass the first.
    return semicolons + 1 >= needed / 2 + 1 && semicolons > 0;
}

// Each data line is sorted by its gravest problem: an empty line or one with too few cells gets
// that finding alone, and only a line with enough cells is looked at for surplus cells and bad
// numbers.
void checkCells(const char* file, const CsvTable& table, const TableColumn* columns, std::uint32_t needed,
                bool spellsTable, const std::vector<CellPlace>& notWhole) {
    // Moves only forward through notWhole, so one pass serves the whole table. Entries of rows
    // left early by continue are stepped over at the next row that gets that far.
    std::size_t nextNotWhole = 0;
    const CsvReading& reading = table.reading;
    const std::uint32_t header = table.rowCount > 0 ? table.cellsOf(0) : 0;
    // These four must outlive the loop, as each adds its summary when destroyed. The summaries
    // therefore follow all findings of single lines, in reverse order of declaration.
    LineFindings empty(file, true, "empty");
    LineFindings few(file, true, "too few cells");
    LineFindings many(file, false, "more cells than the header");
    LineFindings numbers(file, true, "a number cell that does not read wholly as a number");
    for (std::uint32_t row = 1; row < table.rowCount; ++row) {
        const std::uint32_t cells = table.cellsOf(row);
        const std::uint32_t line = reading.lineOf(row);
        // Tested before the cell count, since a blank line has one cell and would otherwise be
        // reported as having too few.
        if (rowEmpty(table, row)) {
            empty.add(line, std::string(cells == 1 ? "the line is empty" : "the line holds only empty cells") +
                                (spellsTable ? "; the game reads it as a spell with no name and every number 0, "
                                               "hit every time: delete the line"
                                             : "; the game reads it as a unit with no name and no sheet: delete "
                                               "the line"));
            continue;
        }
        if (cells < needed) {
            std::string missing;
            for (std::uint32_t k = cells; k < needed; ++k)
                missing += std::string(missing.empty() ? "" : ", ") + columns[k].name;
            few.add(line, "the line has " + plural(cells, "cell", "cells") + "; the game reads " +
                              std::to_string(needed) + ", so " + missing +
                              (needed - cells == 1 ? " reads" : " read") + " as empty (0)");
            continue;
        }
        // A header narrower than the columns needed is no measure for the other lines. With 7
        // header cells, an unquoted 1,5 in a line makes 8 and is caught here.
        if (header >= needed && cells > header)
            many.add(line, "the line has " + std::to_string(cells) + " cells, the header " + std::to_string(header) +
                               ": a comma inside a cell (a decimal comma, as in 1,5?) moves the cells after it "
                               "one column on; write numbers with a full stop, or quote a cell with a comma");
        while (nextNotWhole < notWhole.size() && notWhole[nextNotWhole].row < row) ++nextNotWhole;
        // Several bad numbers in one row share its line, so they take up one of the ten shown
        // lines together.
        for (; nextNotWhole < notWhole.size() && notWhole[nextNotWhole].row == row; ++nextNotWhole) {
            const std::uint32_t k = notWhole[nextNotWhole].column;
            const char* text = table.cell(row, k);
            if (k >= needed || text == nullptr) continue;
            char value[64];
            // 17 significant digits tell any two doubles apart, so the message shows just what was
            // read: 0.1 appears as 0.10000000000000001.
            std::snprintf(value, sizeof value, "%.17g", parseNumber(text));
            numbers.add(line, std::string(columns[k].name) + " \"" + shownText(text) +
                                  "\" does not read wholly as a number; the game reads " + value);
        }
    }
}

} // namespace

void checkTable(const char* fileName, const CsvTable& table, const TableColumn* columns, std::uint32_t needed,
                const std::vector<CellPlace>& notWhole) {
    const CsvReading& reading = table.reading;
    // The loader also sets failure when the records do not fit in memory, so the grid may be
    // filled here; it is still not examined, because none of its records were kept.
    if (!reading.failure.empty()) {
        addFinding(fileName, 0, true, reading.failure);
        return;
    }
    // No return here: the rows read before the stop are in use and get checked like any others.
    if (!reading.readError.empty()) addFinding(fileName, 0, true, reading.readError);
    if (reading.encoding == CsvReading::Encoding::ShiftJis) {
        // The checks go from cheap to dear: a flag from the reading, a scan of the cells in
        // memory, and only then the file once more. A converted table skips them, as its file
        // holds UTF-8 and would fail a Shift-JIS test.
        if (reading.nonAscii && !allShiftJis(table)) checkShiftJisBytes(fileName);
    } else {
        checkConversion(fileName, table, columns, needed);
    }
    if (reading.cutByMark)
        addFinding(fileName, reading.markLine, true,
                   "a 0x1A byte at byte offset " + std::to_string(reading.markOffset) +
                       " ends the table; the game reads nothing after it (" +
                       plural(reading.bytesAfterMark, "more byte", "more bytes") + ")");
    if (reading.quoteOpen)
        addFinding(fileName, reading.quoteLine, true,
                   "the quote at byte offset " + std::to_string(reading.quoteOffset) +
                       " is never closed; the game reads the rest of the file as one cell");
    if (reading.lastLineDropped)
        addFinding(fileName, reading.lastLine, false, "the last line has no line break; the game ignores it");
    if (separatedBySemicolons(table, needed)) {
        addFinding(fileName, 1, true,
                   "the cells are separated by semicolons (a spreadsheet's CSV where the decimal separator is "
                   "a comma), but the game reads commas: save the table as CSV with commas between the cells "
                   "and full stops in the numbers");
        // Going on would report nearly every data line for too few cells, all from this one cause.
        return;
    }
    // The column count stands for the kind of table and only picks the wording for empty lines; a
    // unit table read with the same count would get the words for spells.
    checkCells(fileName, table, columns, needed, needed == kSpellColumnsRead, notWhole);
}
