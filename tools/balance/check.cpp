// The course check: the tables' bytes, lines and cells, the sheets and the
// units' blocks, the walker and the pictures, each problem with its line.
#include "tools/balance/check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/cell_number.h"
#include "data/csv_table.h"
#include "data/records.h"
#include "data/table_columns.h"
#include "data/unit_table.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"

namespace balance {

namespace {

// What the game reads of a table, and where each row begins in the file.
struct TableScan {
    // True only once the whole file was read without a stream error; while it is false the row
    // lists stay empty and the offsets mean nothing.
    bool opened = false;
    std::string bytes;               // the whole file
    std::size_t readEnd = 0;         // bytes the game reads (up to a 0x1A byte)
    // Grows in step with rowCells, one entry for each finished row with the header at index 0. A
    // row still waiting for its line break is in neither list.
    std::vector<int> rowLine;        // the line each row begins on (1 = first)
    std::vector<std::uint32_t> rowCells;
    bool cutByMark = false;          // a 0x1A byte with more after it
    std::size_t markOffset = 0;
    bool quoteOpen = false;          // quoted text still open at the end
    std::size_t quoteOffset = 0;
    bool lastLineDropped = false;    // text after the last line break
    // Where the unfinished row begins; checkStructure uses it only when lastLineDropped is set.
    int lastLine = 0;
};

int lineAt(const std::string& bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(offset), '\n'));
}

// The reader's grammar (data/csv_table.cpp) once more, keeping the lines.
TableScan scanTable(const char* fileName) {
    TableScan scan;
    std::FILE* file = OpenRegularFile(fileName);
    if (!file) return scan;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) scan.bytes.append(chunk, n);
    // fread returns 0 both at the end and on an error, so the two are told apart here, while the
    // stream is still open.
    scan.opened = !std::ferror(file);
    std::fclose(file);
    if (!scan.opened) return scan;

    const std::string& b = scan.bytes;
    bool inQuotes = false;
    std::uint32_t cells = 1;
    // line follows every line feed, also those inside quotes, while rowStartLine moves only when a
    // row ends.
    int line = 1;
    int rowStartLine = 1;
    std::size_t rowStartOffset = 0;
    std::size_t i = 0;
    for (; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        // Only the CR of a pair is passed over; the LF is handled on the next turn. A CR without
        // an LF falls through as ordinary cell text.
        if (c == '\r' && i + 1 < b.size() && b[i + 1] == '\n') continue;  // CR LF reads as LF
        if (c == 0x1A) {
            // A mark that is the very last byte cuts nothing off: in a file of 10 bytes, a mark at
            // offset 9 leaves this false and one at offset 4 sets it.
            scan.cutByMark = i + 1 < b.size();
            scan.markOffset = i;
            break;
        }
        if (c == '"') {
            // A doubled quote flips the state twice and so leaves it as it was. quoteOffset keeps
            // the last quote that turned quoting on, which is the unclosed one if the text ends
            // inside quotes.
            inQuotes = !inQuotes;
            if (inQuotes) scan.quoteOffset = i;
        } else if (c == '\n') {
            ++line;
            if (!inQuotes) {
                scan.rowLine.push_back(rowStartLine);
                scan.rowCells.push_back(cells);
                cells = 1;
                rowStartLine = line;
                rowStartOffset = i + 1;
            }
        } else if (c == ',' && !inQuotes) {
            ++cells;
        }
    }
    // Either the size of the file or the offset of the mark, so the mark itself is not counted as
    // read.
    scan.readEnd = i;
    scan.quoteOpen = inQuotes;
    // After "a\nb" the open row starts at 2 and reading ended at 3, so text is left over; after
    // "a\nb\n" both are 4. An open quote is kept out of this, so the two endings are not both
    // reported.
    scan.lastLineDropped = !inQuotes && scan.readEnd > rowStartOffset;
    scan.lastLine = rowStartLine;
    return scan;
}

// UTF-8 text cut to about 60 bytes on a character boundary.
std::string shortened(std::string text) {
    if (text.size() > 60) {
        // 57 bytes and three dots make 60. text[cut] is the first byte dropped: if it continues a
        // character, the cut moves back to that character's first byte. A three-byte character at
        // 56 to 58 goes entirely, leaving 56 bytes and the dots.
        std::size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// Text for a message: the game's Shift-JIS shown in UTF-8, shortened.
std::string shown(const std::string& sjis) { return shortened(core::shiftJisToUtf8(sjis, true)); }

std::string hexBytes(const std::string& bytes, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        char hex[8];
        // Without the cast, a char of 0x80 or more could be negative and print as eight digits.
        // The space goes before each byte but the first, so 0x82 0xA0 gives "82 A0".
        std::snprintf(hex, sizeof hex, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(bytes[i]));
        out += hex;
    }
    return out;
}

// The length of the UTF-8 character at i (strict: no overlong forms, no
// surrogates), or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would lie beyond U+10FFFF,
    // so neither counts as a first byte.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A character cut off by the end of the text does not count as one, and the check keeps the
    // loop below within the string.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    unsigned char d = static_cast<unsigned char>(s[i + 1]);
    // For four first bytes the second has a narrower range than the loop tests. E0 80 80 passes
    // the loop but is overlong, ED A0 80 is a surrogate, and F4 90 80 80 lies above U+10FFFF.
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
        (c == 0xF4 && d > 0x8F))
        return 0;
    return n;
}

// The length of the code page 932 character at i, or 0 when the bytes there
// are not one (a lone lead byte, a byte no character starts with, or a pair
// that code page 932 leaves unassigned: the game's own conversion shows
// those as \xNN).
std::size_t cp932Length(const std::string& s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // 0xA1 to 0xDF are the half-width katakana, which take one byte each.
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;
    bool lead = IsShiftJisLeadByte(c);
    if (!lead || i + 1 >= s.size()) return 0;
    // The pair is judged by the game's own conversion, so a finding agrees with what the player
    // would see.
    return core::shiftJisToUtf8(s.substr(i, 2)).compare(0, 2, "\\x") == 0 ? 0 : 2;
}

// Gathers the findings in the order the checks make them; checkCourse sorts them afterwards. The
// spell, unit and picture checks read the loaded records and the problems reported while loading,
// so the game's files must be loaded before they run.
class Checker {
public:
    std::vector<Finding> findings;

    void add(const std::string& file, int line, bool error, const std::string& message) {
        findings.push_back(Finding{file, line, error, message});
    }

    // The bytes of the part the game reads: UTF-8 with non-ASCII text (the
    // likely mistake) once for the table, else every line that is not code
    // page 932 (the first ten).
    void checkEncoding(const char* file, const TableScan& scan) {
        const std::string text = scan.bytes.substr(0, scan.readEnd);
        bool utf8 = true;
        // Stays npos for plain ASCII, which is valid in both encodings. Such a table skips the
        // UTF-8 finding, and the code page 932 pass below then accepts each byte.
        std::size_t firstWide = std::string::npos;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = utf8Length(text, i);
            if (n == 0) {
                utf8 = false;
                break;
            }
            if (n > 1 && firstWide == std::string::npos) firstWide = i;
            i += n;
        }
        if (utf8 && firstWide != std::string::npos) {
            int lines = 0;
            int last = 0;
            // Once a line is counted the rest of it is skipped, so lineAt, which counts from the
            // start of the text, runs once for each such line and not for each byte.
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (static_cast<unsigned char>(text[i]) < 0x80) continue;
                int line = lineAt(text, i);
                if (line != last) ++lines;
                last = line;
                while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            }
            // Cuts out the whole line around the first non-ASCII character. The first line has no
            // line feed before it and the last may have none after it, hence the two npos cases.
            std::size_t start = text.rfind('\n', firstWide);
            start = start == std::string::npos ? 0 : start + 1;
            std::size_t end = text.find('\n', firstWide);
            std::string lineText = text.substr(start, (end == std::string::npos ? text.size() : end) - start);
            if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
            // The same bytes are shown twice: once as the UTF-8 they are, and once put through the
            // Shift-JIS conversion, as the game would show them.
            add(file, lineAt(text, firstWide), true,
                "the table is UTF-8, but the game reads Shift-JIS (code page 932): the line \"" +
                    shortened(lineText) + "\" shows as \"" + shown(lineText) + "\"; " + std::to_string(lines) +
                    (lines == 1 ? " line holds" : " lines hold") +
                    " such text (bytes " + hexBytes(text, firstWide, utf8Length(text, firstWide)) +
                    " first); encode the table with make course");
            // The pass below would only repeat this one mistake line after line.
            return;
        }
        int reported = 0;
        int lastLine = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = cp932Length(text, i);
            if (n > 0) {
                i += n;
                continue;
            }
            int line = lineAt(text, i);
            // lastLine moves on even when nothing is added, so a line gives at most one finding
            // however many bad bytes it holds.
            if (line != lastLine && reported < 10) {
                // A lead byte with a byte that cannot follow it: show the pair.
                unsigned char c = static_cast<unsigned char>(text[i]);
                std::size_t width = IsShiftJisLeadByte(c) ? 2 : 1;
                add(file, line, true,
                    std::string(width == 2 ? "bytes " : "byte ") + hexBytes(text, i, width) + " at byte offset " +
                        std::to_string(i) + (width == 2 ? " are" : " is") +
                        " not code page 932 (Shift-JIS) text; the game shows \"" + shown(text.substr(i, width)) +
                        "\"");
                ++reported;
            }
            lastLine = line;
            // Goes on by one byte even after a bad pair, since the second byte may begin a
            // character of its own, such as a comma or a line feed.
            ++i;
        }
    }

    // How the file ends, and where the game stops reading it.
    void checkStructure(const char* file, const TableScan& scan) {
        // The scan stops at the mark, so the quote and last-line results describe the part before
        // it, and one of them can be reported along with the mark.
        if (scan.cutByMark)
            add(file, lineAt(scan.bytes, scan.markOffset), true,
                "a 0x1A byte at byte offset " + std::to_string(scan.markOffset) +
                    " ends the table; the game reads nothing after it (" +
                    std::to_string(scan.bytes.size() - scan.markOffset - 1) + " more bytes)");
        if (scan.quoteOpen)
            add(file, lineAt(scan.bytes, scan.quoteOffset), true,
                "the quote at byte offset " + std::to_string(scan.quoteOffset) +
                    " is never closed; the game reads the rest of the file as one cell");
        if (scan.lastLineDropped)
            add(file, scan.lastLine, false, "the last line has no line break; the game ignores it");
    }

    // Every row's cells: enough of them, numbers that read as numbers.
    void checkCells(const char* file, const TableScan& scan, const TableColumn* columns, std::uint32_t needed,
                    const CsvTable& table) {
        const bool linesKnown = scan.rowLine.size() == table.rowCount;
        auto lineOf = [&](std::uint32_t row) { return linesKnown ? scan.rowLine[row] : 0; };
        // 0 when unknown, which turns off the comparison with the header's width below.
        const std::uint32_t header = table.rowCount > 0 && linesKnown ? scan.rowCells[0] : 0;
        for (std::uint32_t row = 1; row < table.rowCount; ++row) {
            const std::uint32_t cells = linesKnown ? scan.rowCells[row] : table.columnCount;
            if (cells < needed) {
                std::string missing;
                // Names the columns the row does not reach: with 5 needed and 3 present, those are
                // columns 3 and 4, counted from 0.
                for (std::uint32_t k = cells; k < needed; ++k)
                    missing += std::string(missing.empty() ? "" : ", ") + columns[k].name;
                add(file, lineOf(row), true,
                    "the line has " + std::to_string(cells) + (cells == 1 ? " cell" : " cells") +
                        "; the game reads " + std::to_string(needed) + ", so " + missing +
                        (needed - cells == 1 ? " reads" : " read") + " as empty (0)");
                // A short row gets this one finding; its remaining numbers are not examined.
                continue;
            }
            // A header that is itself too short is no measure for the other rows. With a header of
            // 12 cells, an unquoted 1,5 makes 13 in its row and is reported here.
            if (header >= needed && cells > header)
                add(file, lineOf(row), false,
                    "the line has " + std::to_string(cells) + " cells, the header " + std::to_string(header) +
                        ": a comma inside a cell (a decimal comma, as in 1,5?) moves the cells after it "
                        "one column on; write numbers with a full stop, or quote a cell with a comma");
            for (std::uint32_t k = 0; k < needed; ++k) {
                if (!columns[k].number) continue;
                const char* text = table.cell(row, k);
                if (text == nullptr || readsWhollyAsNumber(text)) continue;
                char value[64];
                // Shows what the game's own parser makes of the text. 17 significant digits are
                // enough to tell any two doubles apart.
                std::snprintf(value, sizeof value, "%.17g", parseNumber(text));
                add(file, lineOf(row), true,
                    std::string(columns[k].name) + " \"" + shown(text) + "\" does not read wholly as a number; the "
                    "game reads " + value);
            }
        }
    }

    // A problem the game reported for a file: the text after "FILE: ".
    static std::string problemFor(const std::string& file) {
        // The name and the ": " after it must stand at the start, so a message about another file
        // that merely mentions this one does not match. The first match wins, and an empty result
        // means no problem was reported.
        for (const std::string& message : headless::problems())
            if (message.compare(0, file.size() + 2, file + ": ") == 0) return message.substr(file.size() + 2);
        return "";
    }

    // Reads the file twice: scanTable supplies the lines and offsets, and CsvTable the cells as
    // the game sees them. checkCells needs both, so it runs only when the game's reader accepts
    // the file too.
    void checkTable(const char* file, const TableColumn* columns, std::uint32_t columnsRead) {
        TableScan scan = scanTable(file);
        if (!scan.opened) {
            // The game's own reason is preferred, with a general one when it reported none.
            std::string why = problemFor(file);
            add(file, 0, true, why.empty() ? "cannot be read" : why);
            return;
        }
        checkEncoding(file, scan);
        checkStructure(file, scan);
        CsvTable table;
        if (table.load(file)) checkCells(file, scan, columns, columnsRead, table);
        table.release();
    }

    void checkSpells(const TableScan& scan) {
        const std::size_t rows = spells.size();
        if (rows == 0) {
            add("spell.csv", 0, true, "holds no spell (a header line, then one line per spell); there is nothing to play");
            return;
        }
        // The extra row is the header, so spell i stands in row i + 1 of the scan.
        const bool linesKnown = scan.rowLine.size() == rows + 1;
        // There are as many slots as spells: with 8 spells, slots 0 to 7 are valid and 8 gets the
        // warning.
        const std::int32_t slots = static_cast<std::int32_t>(spells.size());
        for (std::size_t i = 0; i < spells.size(); ++i) {
            const SpellRecord& s = spells[i];
            int line = linesKnown ? scan.rowLine[i + 1] : 0;
            if (s.stage < 0)
                add("spell.csv", line, true,
                    "stage " + std::to_string(s.stage) +
                        " is below 0: the spell never shows in the practice menu and its stage has no label");
            if (s.slot < 0 || s.slot >= slots)
                add("spell.csv", line, false,
                    "slot " + std::to_string(s.slot) + " is outside 0 to " + std::to_string(slots - 1) +
                        ": the spell has no pattern knowledge and learns none");
        }
    }

    void checkUnits(const TableScan& scan) {
        const bool linesKnown = scan.rowLine.size() == units.size() + 1;
        // Marks the sheets already reported, so a sheet that fails to load gives one finding, at
        // the first unit using it. It is indexed by sheet.index, which must therefore stay below
        // the number of sheets.
        std::vector<bool> sheetSeen(sheets.size(), false);
        for (std::size_t i = 0; i < units.size(); ++i) {
            const UnitRecord& u = units[i];
            int line = linesKnown ? scan.rowLine[i + 1] : 0;
            // An index that names no sheet leaves nothing to measure the block against.
            if (u.sheetIndex < 0 || static_cast<std::size_t>(u.sheetIndex) >= sheets.size()) continue;
            const SheetEntry& sheet = sheets[static_cast<std::size_t>(u.sheetIndex)];
            const std::string sheetName = shown(sheet.fileName.c_str());
            if (sheet.image == -1) {
                if (!sheetSeen[static_cast<std::size_t>(sheet.index)]) {
                    std::string why = problemFor(sheet.fileName.c_str());
                    add("unit.csv", line, true,
                        "the sheet " + sheetName + " " + (why.empty() ? "cannot be loaded" : why) +
                            "; its units are not drawn");
                }
                sheetSeen[static_cast<std::size_t>(sheet.index)] = true;
                continue;
            }
            int width = 0, height = 0;
            if (!core::imageSize(sheet.image, &width, &height)) continue;
            // Frame [0][0] gives the block's top left corner. The sums are made in 64 bits so that
            // adding the block's size to a huge position from the table cannot wrap.
            const std::int64_t x0 = u.frameX[0][0], y0 = u.frameY[0][0];
            const std::int64_t x1 = x0 + kBlockWidth, y1 = y0 + kBlockHeight;
            // x1 and y1 lie one past the last pixel, so a block that ends exactly at the sheet's
            // edge is accepted.
            if (x0 < 0 || y0 < 0 || x1 > width || y1 > height)
                add("unit.csv", line, true,
                    "the block of " + shown(u.name.c_str()) + " covers pixels (" + std::to_string(x0) + ", " +
                        std::to_string(y0) + ") to (" + std::to_string(x1) + ", " + std::to_string(y1) +
                        "), outside its sheet " + sheetName + " of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels; its frames are not drawn whole");
        }
        // A table that could not be opened has been reported by checkTable already; a missing
        // walker would only follow from that.
        if (findWalkerUnit() == -1 && scan.opened) {
            std::string hint;
            // Looks for a name that differs only in capitals or in spaces around it, and stops at
            // the first. " SAELIN " becomes "saelin" and gives the hint. Only a copy is changed,
            // so the message quotes the name as the table has it.
            for (std::size_t i = 0; i < units.size() && hint.empty(); ++i) {
                std::string name = units[i].name.c_str();
                while (!name.empty() && (name.back() == ' ' || name.front() == ' '))
                    name = name.back() == ' ' ? name.substr(0, name.size() - 1) : name.substr(1);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
                if (name == "saelin")
                    hint = " (line " + std::to_string(linesKnown ? scan.rowLine[i + 1] : 0) + " names \"" +
                           shown(units[i].name.c_str()) + "\"; the name must be exactly Saelin)";
            }
            add("unit.csv", 0, true, "no unit is named Saelin, so no one walks on screen" + hint);
        }
    }

    void checkPictures() {
        // Each picture is paired with what the player notices without it. problemFor compares
        // exactly, so the names must keep the capitals used in the reported problems.
        const char* pictures[][2] = {{"on.png", "the fast-pace toggle shows nothing (its place still takes clicks)"},
                                     {"off.png", "the normal-pace toggle shows nothing (its place still takes clicks)"},
                                     {"statusbar.PNG", "the status panel has no background"}};
        for (const auto& picture : pictures) {
            std::string why = problemFor(picture[0]);
            // A missing picture only spoils the look of the game, so it is a warning.
            if (!why.empty()) add(picture[0], 0, false, why + "; " + picture[1]);
        }
    }
};

} // namespace

// Loads the course as the game does, then checks what was loaded against the files' own bytes. The
// load must come first, because the checks read the records and problems it leaves behind.
std::vector<Finding> checkCourse() {
    headless::reset();
    loadGameFiles();
    initRunState();

    Checker checker;
    checker.checkTable("spell.csv", kSpellColumns, kSpellColumnsRead);
    TableScan spellScan = scanTable("spell.csv");
    // checkTable has already reported a file that cannot be opened; without this test, the empty
    // spell list would be reported as a second fault.
    if (spellScan.opened) checker.checkSpells(spellScan);
    checker.checkTable("unit.csv", kUnitColumns, kUnitColumnsRead);
    checker.checkUnits(scanTable("unit.csv"));
    checker.checkPictures();

    // The two tables come first, then the other files, which are ordered by name.
    auto rank = [](const std::string& file) {
        return file == "spell.csv" ? 0 : file == "unit.csv" ? 1 : 2;
    };
    std::stable_sort(checker.findings.begin(), checker.findings.end(), [&](const Finding& a, const Finding& b) {
        if (rank(a.file) != rank(b.file)) return rank(a.file) < rank(b.file);
        if (rank(a.file) == 2 && a.file != b.file) return a.file < b.file;
        return a.line < b.line;
    });
    return checker.findings;
}

// Accepts spaces or tabs around a decimal number with an optional sign, fraction and exponent: "
// -2.5e3 ", "5." and ".5" pass, while "1,5", "5 x", "." and "1e" do not. It decides only whether
// the whole text is a number; the value comes from parseNumber.
bool readsWhollyAsNumber(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return true;  // an empty cell reads 0, as meant
    if (*p == '+' || *p == '-') ++p;
    // Set by a digit on either side of the point, since one side may be empty but not both.
    bool digits = false;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        // A second pointer looks ahead, and p moves past the exponent only once a digit has been
        // found in it.
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (!(*exponent >= '0' && *exponent <= '9')) return false;
        while (*exponent >= '0' && *exponent <= '9') ++exponent;
        p = exponent;
    }
    while (*p == ' ' || *p == '\t') ++p;
    // Anything left over means that the number was only the beginning of the cell.
    return *p == '\0';
}

// Gives "spell.csv:4: error: ..." with a line and "on.png: warning: ..." without one.
std::string formatFinding(const Finding& finding) {
    std::string out = finding.file;
    if (finding.line > 0) out += ":" + std::to_string(finding.line);
    out += finding.error ? ": error: " : ": warning: ";
    out += finding.message;
    return out;
}

} // namespace balance
