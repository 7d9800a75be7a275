// The course check's look at a table as the loader reads it: each finding's
// line comes from the reader's pass (line breaks in quoted text counted),
// and ten lines of one kind of problem are listed, then how many more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.h"
#include "data/table_columns.h"
#include "data/spell_table.h"
#include "data/table_check.h"
#include "tests/support/in_scratch_folder.h"
#include "tests/support/text_cuts.h"

namespace {

class TableCheck : public InScratchFolder {};

const std::string header = headerLine(kSpellTable);

// Clears before loading because rows and findings from an earlier table would mix with this one's.
// The findings are turned into strings of their own before the second clear.
std::vector<std::string> findingsOf(const std::string& table) {
    clearTables();
    writeFile("spell.csv", table);
    loadSpellTable();
    std::vector<std::string> lines;
    for (const CourseFinding& finding : courseFindings) lines.push_back(formatFinding(finding));
    clearTables();
    return lines;
}

TEST_F(TableCheck, FindingsNameTheirLines) {
    const struct {
        const char* name;
        std::string table;
        std::vector<std::string> findings;
    } cases[] = {
        {"a good table", header + "0,A,1,0,,1,0,0,3\n", {}},
        {"a quoted name over two lines moves the lines after it",
         header + "0,\"Two\nlines\",1,0,,1,0,0,3\n1,B,1,0,,1,0,0,x3\n",
         {"spell.csv:4: error: attemptsNeeded \"x3\" does not read wholly as a number; the game reads 0"}},
        {"a row of empty cells, then an empty line", header + "0,A,1,0,,1,0,0,3\n,,,,,,,,\n\n",
         {"spell.csv:3: error: the line holds only empty cells; the game reads it as a spell with no name and every "
          "number 0, hit every time: delete the line",
          "spell.csv:4: error: the line is empty; the game reads it as a spell with no name and every number 0, hit "
          "every time: delete the line"}},
        {"semicolons, named once", "slot;name;stage;hl;note;dodge;pattern;difficulty;attempts\n0;A;1;0;;0,5;0;0;3\n",
         {"spell.csv:1: warning: the cells are separated by semicolons and the numbers may have decimal commas (a "
          "spreadsheet's CSV where the decimal separator is a comma); the game reads the table so"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findingsOf(c.table), c.findings);
    }
}

TEST_F(TableCheck, TenLinesOfAKindThenHowManyMore) {
    std::string table = header;
    for (int i = 0; i < 15; ++i) table += "0,Short\n";
    const std::vector<std::string> findings = findingsOf(table);
    // Ten listed lines plus one summary; the check must stop the test here, since the code below
    // indexes up to 10.
    ASSERT_EQ(findings.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(findings[static_cast<std::size_t>(i)],
                  "spell.csv:" + std::to_string(i + 2) +
                      ": error: the line has 2 cells; the game reads 9, so stage, highlighted, column 4, dodgeCoef, "
                      "patternCoef, difficulty, attemptsNeeded read as empty (0)");
    EXPECT_EQ(findings[10], "spell.csv:12: error: 5 more lines from this one on have the same problem (too few cells)");
}

// A text is shown whole up to 60 bytes; a longer one is cut to at most 57
// bytes on a character boundary, "..." after it.
TEST(ShownText, WholeUpToSixtyBytesThenCut) {
    const std::string kanji = "\x8A\xBF";   // 漢, two bytes
    const TextCut cases[] = {
        {"59 bytes", std::string(59, 'a'), std::string(59, 'a')},
        {"60 bytes", std::string(60, 'a'), std::string(60, 'a')},
        {"61 bytes", std::string(61, 'a'), std::string(57, 'a') + "..."},
        {"a character across the cut", std::string(56, 'a') + kanji + "bbb", std::string(56, 'a') + "..."},
        {"30 characters of two bytes", repeated(kanji, 30), repeated(kanji, 30)},
    };
    for (const TextCut& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.text.c_str()), c.kept);
    }
}

// The headers the tests write come from the tables' description.
TEST(TableHeaders, FromTheDescription) {
    EXPECT_EQ(headerLine(kSpellTable),
              "slot,name,stage,highlighted,column 4,dodgeCoef,patternCoef,difficulty,attemptsNeeded\n");
    EXPECT_EQ(headerLine(kUnitTable), "id,blockColumn,blockRow,imageFile,name\n");
}

} // namespace
