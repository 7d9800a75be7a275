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

std::string quotedName(const char* text) {
    const std::string shown = shownText(text);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (shown.empty() || blank(shown.front()) || blank(shown.back())) return "\"" + shown + "\"";
    return shown;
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
// lines that hold any. opened is the name the table was opened by (the
// folder's spelling where it differs in case), file the one findings name.
void checkShiftJisBytes(const char* file, const char* opened) {
    std::FILE* f = OpenRegularFile(opened);
    if (!f) return;
    std::string text;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    const std::size_t stop = text.find('\x1A');
    if (stop != std::string::npos) text.resize(stop);
    int reported = 0;
    std::uint32_t line = 1;
    std::uint32_t lastLine = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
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
        if (line != lastLine && reported < 10) {
            // A lead byte with a byte that cannot follow it: the pair.
            const std::size_t width = IsShiftJisLeadByte(c) && i + 1 < text.size() ? 2 : 1;
            addFinding(file, line, true,
                       std::string(width == 2 ? "bytes " : "byte ") + hexBytes(text, i, width) + " at byte offset " +
                           std::to_string(i) + (width == 2 ? " are" : " is") +
                           " not code page 932 (Shift-JIS) text; the game draws a blank in its place");
            ++reported;
        }
        lastLine = line;
        ++i;
    }
}

// The characters of a UTF-8 table that code page 932 lacks: a warning for
// each of the first ten cells that hold any, naming the first.
void checkConversion(const TableDescription& description, const CsvTable& table) {
    const char* const file = description.file;
    const std::vector<CsvReading::Unconverted>& lost = table.reading.unconverted;
    std::size_t shown = 0;
    std::size_t cells = 0;
    for (std::size_t i = 0; i < lost.size(); ++i) {
        const CsvReading::Unconverted& u = lost[i];
        if (i > 0 && lost[i - 1].row == u.row && lost[i - 1].column == u.column) continue;
        ++cells;
        if (shown == 10) continue;
        ++shown;
        char what[96];
        if (u.scalar == 0xFFFFFFFFu)
            std::snprintf(what, sizeof what, "bytes that are not UTF-8");
        else
            std::snprintf(what, sizeof what, "U+%04X, which code page 932 lacks", u.scalar);
        const std::string column =
            u.column < description.count ? description.columns[u.column].name : "column " + std::to_string(u.column);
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

// Whether the text a table that is not code page 932 throughout holds
// beyond ASCII is only accented Latin letters inside words, as Windows-1252
// (an English or Western European Excel's "CSV (Comma delimited)") writes
// them: each such byte a letter of 0xC0 to 0xFF with a letter beside it.
// Code page 932's double-byte characters begin with 0x81 to 0x9F or 0xE0
// to 0xFC and its kana are 0xA1 to 0xDF, so Japanese text fails the test
// at its first kanji; the caller asks only about a table that has bytes
// code page 932 does not have.
bool looksLikeWindows1252(const CsvTable& table) {
    const std::vector<char>& text = table.cellText;
    auto letter1252 = [](unsigned char c) { return c >= 0xC0 && c != 0xD7 && c != 0xF7; };
    auto asciiLetter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        if (!letter1252(c)) return false;
        const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
        const unsigned char after = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (!asciiLetter(before) && !asciiLetter(after) && !letter1252(before) && !letter1252(after)) return false;
        any = true;
    }
    return any;
}

// The cells that hold a character of code page 932's user-defined range
// (lead bytes 0xF0 to 0xF9), which the game's font has no glyph for: a
// warning for each of the first ten lines that hold one.
void checkUndrawable(const TableDescription& description, const CsvTable& table) {
    LineFindings undrawable(description.file, false, "a character the font cannot draw");
    for (std::uint32_t row = 0; row < table.rowCount; ++row) {
        for (std::uint32_t k = 0; k < table.cellsOf(row); ++k) {
            const char* text = table.cell(row, k);
            for (const char* p = text; p && *p;) {
                const unsigned char c = static_cast<unsigned char>(*p);
                const int n = c < 0x80 ? 1 : ShiftJisCharacterLength(p);
                if (n == 2 && c >= 0xF0 && c <= 0xF9) {
                    char code[8];
                    std::snprintf(code, sizeof code, "%02X %02X", c, static_cast<unsigned char>(p[1]));
                    const std::string column =
                        k < description.count ? description.columns[k].name : "column " + std::to_string(k);
                    undrawable.add(table.reading.lineOf(row),
                                   column + " \"" + shownText(text) + "\" holds the character " + code +
                                       " of code page 932's user-defined range, which the game's font cannot "
                                       "draw: the game shows a blank in its place");
                    break;
                }
                p += n > 0 ? n : 1;
            }
        }
    }
}

// Whether the header line reads as a data line: every number column that
// every line must reach holds a whole number, and the first one is not
// empty. The game skips line 1 whatever it holds.
bool headerReadsAsData(const TableDescription& description, const CsvTable& table) {
    if (table.rowCount < 1 || table.cellsOf(0) < description.required) return false;
    bool first = true;
    for (std::uint32_t k = 0; k < description.required; ++k) {
        if (description.columns[k].kind != CellKind::Number) continue;
        const char* text = table.cell(0, k);
        bool whole = true;
        parseNumber(text, &whole, table.reading.separator == ';');
        if (!whole || (first && text[0] == '\0')) return false;
        first = false;
    }
    return true;
}

// Why a number cell does not read wholly as a number, where a common
// mistake explains it, with the fix: a percent format, full-width digits,
// a decimal comma.
std::string numberMistake(const char* text, bool commaSeparated) {
    const std::size_t length = std::strlen(text);
    std::size_t end = length;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (end > 0 && text[end - 1] == '%')
        return " (a percent format: a hundred times the fraction the cell shows); format the cell as a plain "
               "number";
    // Full-width digits 0 to 9 are 0x82 0x4F to 0x82 0x58 in code page 932.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x82 && static_cast<unsigned char>(text[i + 1]) >= 0x4F && static_cast<unsigned char>(text[i + 1]) <= 0x58)
            return " (full-width digits, as an input method types them); write the number in half-width digits";
        if (c >= 0x80 && IsShiftJisLeadByte(c)) ++i;
    }
    if (commaSeparated && std::strchr(text, ',') != nullptr && std::strchr(text, '.') == nullptr)
        return " (a decimal comma); write the number with a full stop";
    return "";
}

void checkCells(const TableDescription& description, const CsvTable& table, const std::vector<CellPlace>& notWhole,
                std::vector<std::uint32_t>& faulted) {
    const char* const file = description.file;
    const TableColumn* const columns = description.columns;
    const std::uint32_t needed = description.required;
    const bool commaSeparated = table.reading.separator == ',';
    std::size_t nextNotWhole = 0;
    const CsvReading& reading = table.reading;
    const std::uint32_t header = table.rowCount > 0 ? table.cellsOf(0) : 0;
    LineFindings empty(file, true, "empty");
    LineFindings few(file, true, "too few cells");
    LineFindings shifted(file, true, "cells moved on by a comma");
    LineFindings many(file, false, "more cells than the header");
    LineFindings numbers(file, true, "a number cell that does not read wholly as a number");
    for (std::uint32_t row = 1; row < table.rowCount; ++row) {
        const std::uint32_t cells = table.cellsOf(row);
        const std::uint32_t line = reading.lineOf(row);
        if (rowEmpty(table, row)) {
            faulted.push_back(line);
            empty.add(line, std::string(cells == 1 ? "the line is empty" : "the line holds only empty cells") +
                                "; the game reads it as " + description.emptyLine + ": delete the line");
            continue;
        }
        if (cells < needed) {
            std::string missing;
            for (std::uint32_t k = cells; k < needed; ++k)
                missing += std::string(missing.empty() ? "" : ", ") + columns[k].name;
            faulted.push_back(line);
            few.add(line, "the line has " + plural(cells, "cell", "cells") + "; the game reads " +
                              std::to_string(needed) + ", so " + missing +
                              (needed - cells == 1 ? " reads" : " read") + " as empty (0)");
            continue;
        }
        if (header >= needed && cells > header) {
            // Cells past the header's that hold text moved there: the
            // cells before them are a column off. Empty ones are only
            // stray separators at the line's end.
            bool moved = false;
            for (std::uint32_t k = header; k < cells && !moved; ++k) moved = table.cell(row, k)[0] != '\0';
            const std::string counted =
                "the line has " + std::to_string(cells) + " cells, the header " + std::to_string(header);
            if (moved) faulted.push_back(line);
            if (moved)
                shifted.add(line, counted + ": a comma inside a cell (a decimal comma, as in 1,5?) moves the cells "
                                            "after it one column on, so the game reads them in the wrong "
                                            "columns; write numbers with a full stop, or quote a cell with a comma");
            else
                many.add(line, counted + "; the cells past the header's are empty (separators at the line's "
                                         "end): delete them");
        }
        while (nextNotWhole < notWhole.size() && notWhole[nextNotWhole].row < row) ++nextNotWhole;
        for (; nextNotWhole < notWhole.size() && notWhole[nextNotWhole].row == row; ++nextNotWhole) {
            const std::uint32_t k = notWhole[nextNotWhole].column;
            const char* text = table.cell(row, k);
            if (k >= description.count || text == nullptr) continue;
            char value[64];
            bool whole = true;
            std::snprintf(value, sizeof value, "%.17g", parseNumber(text, &whole, reading.separator == ';'));
            if (faulted.empty() || faulted.back() != line) faulted.push_back(line);
            numbers.add(line, std::string(columns[k].name) + " \"" + shownText(text) +
                                  "\" does not read wholly as a number; the game reads " + value +
                                  numberMistake(text, commaSeparated));
        }
    }
}

} // namespace

std::vector<std::uint32_t> checkTable(const TableDescription& description, const CsvTable& table,
                                      const std::vector<CellPlace>& notWhole) {
    std::vector<std::uint32_t> faulted;
    const char* const fileName = description.file;
    const CsvReading& reading = table.reading;
    if (!reading.folderName.empty())
        addFinding(fileName, 0, false,
                   "the folder names this table " + shownText(reading.folderName.c_str()) +
                       "; the game opens it on every system, but rename the file " + fileName +
                       ", letter for letter");
    if (!reading.failure.empty()) {
        addFinding(fileName, 0, true, reading.failure);
        return faulted;
    }
    if (!reading.readError.empty()) addFinding(fileName, 0, true, reading.readError);
    if (reading.utf16 != CsvReading::Utf16::No)
        addFinding(fileName, 0, false,
                   std::string("the table is ") +
                       (reading.utf16 == CsvReading::Utf16::BigEndian ? "big-endian " : "") +
                       "UTF-16 text (Excel's \"Unicode Text\", LibreOffice's \"Unicode (UTF-16)\"); the game reads it so, "
                       "but save it as \"CSV UTF-8\", which every build of every tool reads");
    if (reading.encoding == CsvReading::Encoding::ShiftJis) {
        bool windows1252 = false;
        if (reading.nonAscii && !allShiftJis(table)) {
            // Named once: what its letters become follows from it.
            windows1252 = looksLikeWindows1252(table);
            if (windows1252)
                addFinding(fileName, 0, true,
                           "the table reads as Windows-1252 text (an English Excel's \"CSV (Comma delimited)\"), "
                           "not code page 932 or UTF-8: its accented letters come out as other characters or "
                           "blanks; save it as \"CSV UTF-8\"");
            else
                checkShiftJisBytes(fileName, reading.folderName.empty() ? fileName : reading.folderName.c_str());
        }
        if (reading.nonAscii && !windows1252) checkUndrawable(description, table);
    } else {
        checkConversion(description, table);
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
    if (reading.crLineEnds)
        addFinding(fileName, 0, false,
                   "the lines end in CR alone (an old Mac's line ends); the game reads them so, but save the "
                   "table with CR LF or LF line ends");
    if (reading.separator == ';')
        addFinding(fileName, 1, false,
                   "the cells are separated by semicolons and the numbers may have decimal commas (a "
                   "spreadsheet's CSV where the decimal separator is a comma); the game reads the table so");
    else if (reading.separator == '\t')
        addFinding(fileName, 1, false,
                   "the cells are separated by tabs (a spreadsheet's \"Text\" or \"Unicode Text\"); the game reads "
                   "the table so, but save it as CSV");
    if (headerReadsAsData(description, table))
        addFinding(fileName, 1, true,
                   std::string("the first line reads as a ") + description.row +
                       ", not as the header: the game skips the first line whatever it holds, so this " +
                       description.row + " is lost; add a header line above it");
    checkCells(description, table, notWhole, faulted);
    return faulted;
}
