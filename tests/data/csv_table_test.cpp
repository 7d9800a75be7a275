// The CSV reader: the byte grammar, the shape of the grid, load and release.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/csv_table.h"
#include "platform/headless/headless.h"
#include "tests/support/in_scratch_folder.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct GrammarCase {
    const char* name;
    std::string bytes;
    std::uint32_t columnCount;
    std::uint32_t cellCapacity;
    Rows rows;  // every cell of rows 0 .. rowCount - 1, columnCount wide
};

const GrammarCase grammarCases[] = {
    {"quoted comma", "a,\"b,c\",d\n", 3, 4, {{"a", "b,c", "d"}}},
    {"doubled quotes and an empty quoted cell", "\"x\"\"y\",\"\",\"\"\"\"\n", 3, 4,
     {{"x\"y", "", "\""}}},
    {"quote inside unquoted text", "ab\"c,d\"e\n", 1, 8, {{"ab\"c,de"}}},
    {"quote opening text mid-cell", "a\"b\"c,d\n", 2, 5, {{"a\"bc", "d"}}},
    {"quoted line break is one cell", "\"one\ntwo\",x\nnext\n", 2, 8,
     {{"one\ntwo", "x"}, {"next", ""}}},
    {"CR LF line ends", "a,bb\r\nc,d\r\n", 2, 3, {{"a", "bb"}, {"c", "d"}}},
    {"CR LF inside quotes", "\"p\r\nq\",r\r\n", 2, 4, {{"p\nq", "r"}}},
    {"lone CR is a byte", "a\rb,c\r\r\n", 2, 4, {{"a\rb", "c\r"}}},
    {"CR at the very end is a byte of the dropped line", "a\n\r", 1, 2, {{"a"}}},
    {"0x1A ends the file", "a,b\n\x1A" "c,d,e\n", 2, 2, {{"a", "b"}}},
    {"0x1A mid-line leaves an unfinished line", "a,b\nc,d,e\x1A\n", 3, 2, {{"a", "b", ""}}},
    {"0x1A inside quotes", "\"a\x1A\n\",b\n", 1, 2, {}},
    {"CR before 0x1A, with no LF before it, ends the line", "a\r\x1A\n", 1, 2, {{"a"}}},
    {"CR alone ends the lines of a file without LF", "h,i\ra,\"b\rc\"\r", 2, 4, {{"h", "i"}, {"a", "b\nc"}}},
    {"a file with LF keeps its lone CRs", "h\ra\nb\r", 1, 4, {{"h\ra"}}},
    {"semicolons under a header of semicolons", "a;b\n1,5;\"x;y\"\n", 2, 4, {{"a", "b"}, {"1,5", "x;y"}}},
    {"tabs under a header of tabs", "a\tb\r\n1\t2,3\r\n", 2, 4, {{"a", "b"}, {"1", "2,3"}}},
    {"a header with a comma keeps commas", "a;b,c\n1;2,3\n", 2, 4, {{"a;b", "c"}, {"1;2", "3"}}},
    {"UTF-16 little-endian, read as UTF-8", std::string("\xFF\xFEh\0\t\0i\0\n\0\xAD\x30\t\0x\0\n\0", 18), 2, 3,
     {{"h", "i"}, {"\x83\x4C", "x"}}},
    {"UTF-16 big-endian", std::string("\xFE\xFF\0h\0,\0i\0\n", 10), 2, 2, {{"h", "i"}}},
    {"no final line break", "h1,h2\nx,y,zzz", 3, 4, {{"h1", "h2", ""}}},
    {"ragged lines", "1,2,3,4,5,6,7,8,9\n1,2,3,4,5,6,7,8,9\n1,2,3,4,5\n", 9, 2,
     {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
      {"1", "2", "3", "4", "5", "", "", "", ""}}},
    {"empty lines", "\n\n,\n", 2, 1, {{"", ""}, {"", ""}, {"", ""}}},
    {"empty file", "", 0, 1, {}},
    {"unclosed quote swallows the rest", "a\n\"b\nc,d\n", 1, 7, {{"a"}}},
    {"trailing commas on the dropped line widen the table", "a\n,,,", 4, 2, {{"a", "", "", ""}}},
    {"spaces and tabs are kept", " a ,\tb\t\n", 2, 4, {{" a ", "\tb\t"}}},
    {"Shift-JIS with 0x5C trail bytes", "\x95\x5C,\x83\x5C\x83\x5C\n", 2, 5,
     {{"\x95\x5C", "\x83\x5C\x83\x5C"}}},
    {"zero byte inside a cell", std::string("a\0b,c\n", 6), 2, 4, {{"a", "c"}}},
};

class CsvGrammar : public InScratchFolder {};

TEST_F(CsvGrammar, CasesReadAsExpected) {
    for (const GrammarCase& c : grammarCases) {
        SCOPED_TRACE(c.name);
        writeFile("table.csv", c.bytes);
        CsvTable table;
        ASSERT_TRUE(table.load("table.csv"));
        EXPECT_EQ(table.file, nullptr);
        EXPECT_EQ(table.rowCount, c.rows.size());
        EXPECT_EQ(table.columnCount, c.columnCount);
        EXPECT_EQ(table.cellCapacity, c.cellCapacity);
        for (std::uint32_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ(c.rows[r].size(), c.columnCount);
            for (std::uint32_t k = 0; k < c.columnCount; ++k) {
                const char* text = table.cell(r, k);
                ASSERT_NE(text, nullptr) << r << "," << k;
                EXPECT_EQ(std::string(text), c.rows[r][k]) << r << "," << k;
            }
            EXPECT_EQ(table.cell(r, c.columnCount), nullptr);
        }
        // Nothing past the last line break, and no row beyond rowCount.
        EXPECT_EQ(table.cell(table.rowCount, 0), nullptr);
        EXPECT_EQ(table.cell(table.rowCount + 1, 0), nullptr);
        table.release();
    }
}

TEST_F(CsvGrammar, VeryLongCellAmongShortOnes) {
    std::string bytes = "h\n" + std::string(1 << 20, 'x') + ",\"q\"\n";
    for (int i = 0; i < 1000; ++i)
        bytes += std::to_string(i) + "\n";
    writeFile("table.csv", bytes);
    CsvTable table;
    ASSERT_TRUE(table.load("table.csv"));
    EXPECT_EQ(table.rowCount, 1002u);
    EXPECT_EQ(table.columnCount, 2u);
    EXPECT_EQ(table.cellCapacity, (1u << 20) + 1);
    EXPECT_EQ(std::string(table.cell(1, 0)), std::string(1 << 20, 'x'));
    EXPECT_STREQ(table.cell(1, 1), "q");
    EXPECT_STREQ(table.cell(1001, 0), "999");
    EXPECT_STREQ(table.cell(1001, 1), "");
    // The grid holds the texts once, not rows x columns x longest cell.
    EXPECT_LT(table.cellText.capacity(), bytes.size() + 4096);
    table.release();
}

TEST_F(CsvGrammar, CrLfSplitAcrossReadBuffers) {
    // Puts CR LF pairs and lone CRs at every offset around the reader's
    // internal buffer boundaries.
    std::string bytes;
    Rows expected;
    while (bytes.size() < 3 * 65536 + 100) {
        std::string cell(bytes.size() % 7, 'v');
        bytes += cell + "\r,\r\n";
        expected.push_back({cell + "\r", ""});
    }
    writeFile("table.csv", bytes);
    CsvTable table;
    ASSERT_TRUE(table.load("table.csv"));
    ASSERT_EQ(table.rowCount, expected.size());
    for (std::uint32_t r = 0; r < table.rowCount; ++r) {
        ASSERT_EQ(std::string(table.cell(r, 0)), expected[r][0]) << r;
        ASSERT_STREQ(table.cell(r, 1), "") << r;
    }
    table.release();
}

TEST_F(CsvGrammar, MissingFileLeavesTableEmpty) {
    CsvTable table;
    EXPECT_FALSE(table.load("absent.csv"));
    EXPECT_EQ(table.rowCount, 0u);
    EXPECT_EQ(table.columnCount, 0u);
    EXPECT_EQ(table.cellCapacity, 0u);
    EXPECT_EQ(table.cell(0, 0), nullptr);
    // Still empty, so a later load of an existing file works.
    writeFile("table.csv", "a\n");
    EXPECT_TRUE(table.load("table.csv"));
    EXPECT_STREQ(table.cell(0, 0), "a");
    table.release();
}

TEST_F(CsvGrammar, SecondLoadIsRefusedAndChangesNothing) {
    writeFile("first.csv", "a,b\n");
    writeFile("second.csv", "c,d,e\nf\n");
    writeFile("empty.csv", "");
    CsvTable table;
    ASSERT_TRUE(table.load("first.csv"));
    EXPECT_FALSE(table.load("second.csv"));
    EXPECT_EQ(table.rowCount, 1u);
    EXPECT_EQ(table.columnCount, 2u);
    EXPECT_STREQ(table.cell(0, 1), "b");
    table.release();

    // An empty file loads, and the table then counts as loaded.
    ASSERT_TRUE(table.load("empty.csv"));
    EXPECT_EQ(table.rowCount, 0u);
    EXPECT_FALSE(table.load("first.csv"));
    EXPECT_EQ(table.cell(0, 0), nullptr);
    table.release();
}

// A folder, a FIFO (which would hold start-up until something writes to
// it; alarm ends the test instead) and devices are not tables: they cannot
// be opened as one, and leave the table empty.
TEST_F(CsvGrammar, OnlyRegularFilesAreRead) {
    ASSERT_TRUE(std::filesystem::create_directory("folder.csv"));
#ifdef _WIN32
    // Windows' devices, in every folder.
    const char* names[] = {"folder.csv", "NUL", "CON", "nul.csv"};
#else
    ASSERT_EQ(mkfifo("fifo.csv", 0600), 0);
    alarm(20);
    const char* names[] = {"folder.csv", "fifo.csv", "/dev/zero", "/dev/null", "/dev/tty"};
#endif
    for (const char* name : names) {
        CsvTable table;
        EXPECT_FALSE(table.load(name)) << name;
        EXPECT_EQ(table.rowCount, 0u);
        EXPECT_EQ(table.cell(0, 0), nullptr);
        EXPECT_EQ(table.cellText.capacity(), 0u);
        table.release();
    }
#ifndef _WIN32
    alarm(0);
#endif
}

TEST_F(CsvGrammar, ReleaseThenReload) {
    CsvTable table;
    table.release();  // never loaded: nothing to do
    EXPECT_EQ(table.rowCount, 0u);
    writeFile("table.csv", "a,b\nc\n");
    ASSERT_TRUE(table.load("table.csv"));
    table.release();
    EXPECT_EQ(table.rowCount, 0u);
    EXPECT_EQ(table.columnCount, 0u);
    EXPECT_EQ(table.cellCapacity, 0u);
    EXPECT_EQ(table.cell(0, 0), nullptr);
    writeFile("table.csv", "x\ny,z\n");
    ASSERT_TRUE(table.load("table.csv"));
    EXPECT_EQ(table.rowCount, 2u);
    EXPECT_STREQ(table.cell(0, 0), "x");
    EXPECT_STREQ(table.cell(0, 1), "");
    EXPECT_STREQ(table.cell(1, 1), "z");
    table.release();
}

// What the reading finds out besides the cells, for the course check: why
// a file was not read, a 0x1A byte with text after it and a quote that is
// never closed (each with its offset and line), a last line without a line
// break, and the line each row begins on (a line break in quotes counted).
// Nothing is reported: the check tells the player.
TEST_F(CsvGrammar, ReadingTellsWhereTheProblemsAre) {
    struct Case {
        const char* name;
        std::string bytes;        // empty: no file at all
        std::string failure;
        std::uint64_t mark, markLine, afterMark;   // mark 0: none
        std::uint64_t quote, quoteLine;            // quote 0: none
        std::uint32_t dropped;                     // the dropped last line; 0: none
        std::vector<std::uint32_t> lines;          // of rows 0, 1, ...
    };
    const Case cases[] = {
        {"good file", "a,b\n\"c,d\",e\n", "", 0, 0, 0, 0, 0, 0, {1, 2}},
        {"0x1A as the last byte", "a,b\r\n\x1A", "", 0, 0, 0, 0, 0, 0, {1}},
        {"missing", "", "cannot be opened: No such file or directory", 0, 0, 0, 0, 0, 0, {}},
        {"0x1A with lines after it", "a,b\r\nc,d\x1A\r\ne,f\r\n", "", 8, 2, 7, 0, 0, 2, {1}},
        {"unclosed quote", "a,b\nc,\"d\ne,f\n", "", 0, 0, 0, 6, 2, 0, {1}},
        {"a line break in quotes", "h\n\"x\ny\",1\nz\nlast", "", 0, 0, 0, 0, 0, 5, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        std::remove("table.csv");
        if (!c.bytes.empty()) writeFile("table.csv", c.bytes);
        CsvTable table;
        EXPECT_EQ(table.load("table.csv"), !c.bytes.empty());
        const CsvReading& r = table.reading;
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.cutByMark, c.mark != 0);
        if (c.mark) {
            EXPECT_EQ(r.markOffset, c.mark);
            EXPECT_EQ(r.markLine, c.markLine);
            EXPECT_EQ(r.bytesAfterMark, c.afterMark);
        }
        EXPECT_EQ(r.quoteOpen, c.quote != 0);
        if (c.quote) {
            EXPECT_EQ(r.quoteOffset, c.quote);
            EXPECT_EQ(r.quoteLine, c.quoteLine);
        }
        EXPECT_EQ(r.lastLineDropped, c.dropped != 0);
        if (c.dropped) {
            EXPECT_EQ(r.lastLine, c.dropped);
        }
        ASSERT_EQ(table.rowCount, c.lines.size());
        for (std::uint32_t row = 0; row < table.rowCount; ++row) EXPECT_EQ(r.lineOf(row), c.lines[row]) << row;
        table.release();
        EXPECT_TRUE(headless::problems().empty());
    }
    headless::reset();
    ASSERT_TRUE(std::filesystem::create_directory("folder.csv"));
    CsvTable table;
    EXPECT_FALSE(table.load("folder.csv"));
    EXPECT_EQ(table.reading.failure, "is a folder, not a table");
    table.release();
    EXPECT_TRUE(headless::problems().empty());
}

// A UTF-8 table (a byte order mark, or valid UTF-8 with a character beyond
// ASCII, the header and the dropped last line counted) is read as code
// page 932: every cell converted, the six characters other systems write
// for code page 932's own to its codes, a character it lacks to 〓 and
// kept with its row and column. Anything else is read byte for byte.
TEST_F(CsvGrammar, Utf8TablesAreConvertedToShiftJis) {
    using Encoding = CsvReading::Encoding;
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::vector<std::string> cells;   // row 1's cells, as the game reads them
        std::vector<std::uint32_t> lost;  // row, column, scalar of each character lacked
    };
    const Case cases[] = {
        {"Excel's CSV UTF-8: a mark, CR LF", "\xEF\xBB\xBFid,name\r\n1,\xE6\x9C\x9D\xE9\x9C\xA7\r\n",
         Encoding::Utf8WithMark, {"1", "\x92\xA9\x96\xB6"}, {}},
        {"UTF-8 without a mark", "id,name\n2,\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9.png\n", Encoding::Utf8,
         {"2", "\x83\x4C\x83\x83\x83\x89.png"}, {}},
        {"the header alone is UTF-8", "\xE5\x90\x8D,x\n3,a\n", Encoding::Utf8, {"3", "a"}, {}},
        {"the six of other systems",
         "h\n\xE3\x80\x9C,\xE2\x88\x92,\xE2\x80\x96,\xC2\xA2,\xC2\xA3,\xC2\xAC\n", Encoding::Utf8,
         {"\x81\x60", "\x81\x7C", "\x81\x61", "\x81\x91", "\x81\x92", "\x81\xCA"}, {}},
        {"half-width katakana", "h\n\xEF\xBD\xB1\n", Encoding::Utf8, {"\xB1"}, {}},
        {"characters code page 932 lacks", "h\nx\xC3\xA9y,\xF0\x9F\x98\x80\n", Encoding::Utf8,
         {"x\x81\xACy", "\x81\xAC"}, {1, 0, 0xE9, 1, 1, 0x1F600}},
        {"a mark, then bytes that are not UTF-8", "\xEF\xBB\xBFh\na\xFF" "b\n", Encoding::Utf8WithMark,
         {"a\x81\xAC" "b"}, {1, 0, 0xFFFFFFFF}},
        {"a mark, then more such bytes than the mark's room", "\xEF\xBB\xBFh\n\xFF\xFE\xFD\xFC\xFB\n",
         Encoding::Utf8WithMark, {"\x81\xAC\x81\xAC\x81\xAC\x81\xAC\x81\xAC"},
         {1, 0, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF}},
        // U+1F600 as its surrogate pair, then a high surrogate without its pair.
        {"UTF-16 beyond code page 932", std::string("\xFF\xFEh\0\n\0x\0\x3D\xD8\x00\xDE,\0\x00\xD8y\0\n\0", 20),
         Encoding::Utf8WithMark, {"x\x81\xAC", "\x81\xACy"}, {1, 0, 0x1F600, 1, 1, 0xFFFD}},
        {"ASCII", "h\nabc\n", Encoding::ShiftJis, {"abc"}, {}},
        {"Shift-JIS Japanese", "h\n\x92\xA9\x96\xB6\x82\xCC\n", Encoding::ShiftJis,
         {"\x92\xA9\x96\xB6\x82\xCC"}, {}},
        {"UTF-8 but one byte", "h\n\xE6\x9C\x9D\n\x82\n", Encoding::ShiftJis, {"\xE6\x9C\x9D"}, {}},
        {"UTF-8 in the dropped last line", "h\nab\n\xC3\xA9", Encoding::Utf8, {"ab"}, {}},
        {"a closing quote parts a character", "h\n\"a\xE6\"\x9C\x9D\n", Encoding::ShiftJis, {"a\xE6\x9C\x9D"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("table.csv", c.bytes);
        CsvTable table;
        ASSERT_TRUE(table.load("table.csv"));
        EXPECT_EQ(table.reading.encoding, c.encoding);
        ASSERT_GE(table.rowCount, 2u);
        ASSERT_EQ(table.cellsOf(1), c.cells.size());
        for (std::uint32_t k = 0; k < c.cells.size(); ++k) EXPECT_EQ(std::string(table.cell(1, k)), c.cells[k]) << k;
        std::vector<std::uint32_t> lost;
        for (const CsvReading::Unconverted& u : table.reading.unconverted)
            lost.insert(lost.end(), {u.row, u.column, u.scalar});
        EXPECT_EQ(lost, c.lost);
        // The longest cell, as converted, still fits the capacity.
        for (std::uint32_t row = 0; row < table.rowCount; ++row)
            for (std::uint32_t k = 0; k < table.cellsOf(row); ++k)
                EXPECT_LT(std::strlen(table.cell(row, k)), table.cellCapacity);
        table.release();
    }
}

} // namespace
