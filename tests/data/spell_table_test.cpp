// Loading spell.csv: column conversions, names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "data/records.h"
#include "data/table_columns.h"
#include "data/spell_table.h"
#include "tests/support/in_scratch_folder.h"
#include "tests/support/text_cuts.h"

namespace {

// The fixture tests write a spell.csv, call loadSpellTable and compare the global spells vector
// with the rows, in file order. The first line is skipped as a header whatever it holds, and cells
// are matched to fields by position. Because loading appends to spells, a test that loads twice
// has to count the earlier rows as well. The last test calls copyRecordText directly and needs no
// file.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

class SpellTable : public InScratchFolder {};

const std::string header = headerLine(kSpellTable);

TEST_F(SpellTable, ColumnConversions) {
    // Each row puts one text into every numeric column.
    const struct {
        const char* text;
        // The fraction is cut toward zero, so -7.9 gives -7, and a value out of range stops at the
        // nearest limit, so 1e300 gives int32Max.
        std::int32_t integer;   // slot, stage, attemptsNeeded
        // True only where the integer reading is exactly 1: "1abc" counts, while "2" and
        // "0.9999999" (cut to 0) do not.
        bool highlighted;
        // A leading number is enough ("2abc" is 2), but an exponent without digits spoils the
        // whole text: "1e" is 0, not 1. An overflow such as 1e999 stops at the largest finite
        // double, so no infinity gets into a record.
        double number;          // dodgeCoef, patternCoef, difficulty
    } cases[] = {
        {"1", 1, true, 1.0},        {"1.0", 1, true, 1.0},     {"01", 1, true, 1.0},
        {"1e0", 1, true, 1.0},      {" 1", 1, true, 1.0},      {"1abc", 1, true, 1.0},
        {"0", 0, false, 0.0},       {"2", 2, false, 2.0},      {"", 0, false, 0.0},
        {"yes", 0, false, 0.0},     {"0.9999999", 0, false, 0.9999999},
        {"3.7", 3, false, 3.7},     {"-0.5", 0, false, -0.5},  {"2abc", 2, false, 2.0},
        {"   12.5", 12, false, 12.5}, {"-7.9", -7, false, -7.9},
        {"1e300", int32Max, false, 1e300}, {"-1e300", int32Min, false, -1e300},
        {"1e999", int32Max, false, std::numeric_limits<double>::max()},
        {"nan", 0, false, 0.0},     {"inf", 0, false, 0.0},    {"1e", 0, false, 0.0},
    };
    std::string csv = header;
    for (const auto& c : cases) {
        std::string t = c.text;
        // The fifth cell, the note, gets a fixed x because no field checked here comes from it.
        // The texts hold no comma or quote, so they can be joined unquoted.
        csv += t + ",name," + t + "," + t + ",x," + t + "," + t + "," + t + "," + t + "\n";
    }
    writeFile("spell.csv", csv);
    loadSpellTable();
    ASSERT_EQ(spells.size(), std::size(cases));
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(s.slot, cases[i].integer);
        EXPECT_STREQ(s.name, "name");
        EXPECT_EQ(s.stage, cases[i].integer);
        EXPECT_EQ(s.highlighted, cases[i].highlighted);
        EXPECT_EQ(s.dodgeCoef, cases[i].number);
        EXPECT_EQ(s.patternCoef, cases[i].number);
        EXPECT_EQ(s.difficulty, cases[i].number);
        EXPECT_EQ(s.attemptsNeeded, cases[i].integer);
    }
}

TEST_F(SpellTable, FileOrderAndDroppedLastLine) {
    // Three rows, but the third has no line break at its end and is dropped, which leaves two.
    writeFile("spell.csv", std::string(header) +
                               "0,First,1,0,,0.5,1,30,5\n"
                               "1,Second,2,1,,0.25,2,40,6\n"
                               "2,Third,3,0,,0.5,1,30,7");
    loadSpellTable();
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_STREQ(spells[0].name, "First");
    EXPECT_EQ(spells[0].attemptsNeeded, 5);
    EXPECT_STREQ(spells[1].name, "Second");
    EXPECT_EQ(spells[1].slot, 1);
    EXPECT_EQ(spells[1].stage, 2);
    EXPECT_TRUE(spells[1].highlighted);
    EXPECT_EQ(spells[1].dodgeCoef, 0.25);
    EXPECT_EQ(spells[1].patternCoef, 2.0);
    EXPECT_EQ(spells[1].difficulty, 40.0);
    // The loader appends; a second call adds the rows again.
    loadSpellTable();
    ASSERT_EQ(spells.size(), 4u);
    EXPECT_STREQ(spells[3].name, "Second");
}

TEST_F(SpellTable, CrLfQuotedNamesAndShortRows) {
    writeFile("spell.csv", std::string("h\r\n") +
                               "4,\"Frost, then fire\",2,1,,1.5,2.5,10,9\r\n"
                               "5,Short,3\r\n"
                               "6,Wide,1,0,,1,1,1,2,extra,\"more, more\",99\r\n");
    loadSpellTable();
    ASSERT_EQ(spells.size(), 3u);
    EXPECT_STREQ(spells[0].name, "Frost, then fire");
    // If the comma inside the quoted name split the cell, the later cells would move by one and
    // this field would read 10.
    EXPECT_EQ(spells[0].attemptsNeeded, 9);
    // The cells that a short row does not reach read as empty: nothing is
    // carried over from the row before.
    EXPECT_STREQ(spells[1].name, "Short");
    EXPECT_EQ(spells[1].stage, 3);
    EXPECT_FALSE(spells[1].highlighted);
    EXPECT_EQ(spells[1].dodgeCoef, 0.0);
    EXPECT_EQ(spells[1].difficulty, 0.0);
    EXPECT_EQ(spells[1].attemptsNeeded, 0);
    // The ninth cell is the 2; the three cells after it, including the 99, are ignored.
    EXPECT_EQ(spells[2].attemptsNeeded, 2);
}

// Unlike the short row above, no line here is wider than three cells, so the table as a whole has
// no fourth to ninth column.
TEST_F(SpellTable, ColumnsTheTableLacksStayZero) {
    writeFile("spell.csv", "a,b,c\n5,Name,3\n");
    loadSpellTable();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].slot, 5);
    EXPECT_STREQ(spells[0].name, "Name");
    EXPECT_EQ(spells[0].stage, 3);
    EXPECT_FALSE(spells[0].highlighted);
    EXPECT_EQ(spells[0].dodgeCoef, 0.0);
    EXPECT_EQ(spells[0].patternCoef, 0.0);
    EXPECT_EQ(spells[0].difficulty, 0.0);
    EXPECT_EQ(spells[0].attemptsNeeded, 0);
}

// The three loads run without clearing in between, so a row added by an earlier one would still
// fail the later checks.
TEST_F(SpellTable, MissingEmptyAndHeaderOnly) {
    loadSpellTable();
    EXPECT_TRUE(spells.empty());
    writeFile("spell.csv", "");
    loadSpellTable();
    EXPECT_TRUE(spells.empty());
    writeFile("spell.csv", header);
    loadSpellTable();
    EXPECT_TRUE(spells.empty());
}

TEST_F(SpellTable, ShiftJisNamesArriveIntact) {
    // 表 is 95 5C and ソ is 83 5C: their trail byte is the backslash.
    writeFile("spell.csv", std::string(header) + "0,表ソ\\,1\n1,\"ソ\"\"表\",1\n");
    loadSpellTable();
    ASSERT_EQ(spells.size(), 2u);
    // A reader that took 5C for an escape would lose a byte or swallow the comma after the name.
    // The third 5C is a real backslash typed in the cell.
    EXPECT_STREQ(spells[0].name, "\x95\x5C\x83\x5C\x5C");
    EXPECT_STREQ(spells[0].name, "表ソ\\");
    // The doubled quote inside the quoted cell becomes a single 22, although a 5C trail byte
    // stands right before it.
    EXPECT_STREQ(spells[1].name, "\x83\x5C\x22\x95\x5C");
}

TEST_F(SpellTable, LongNamesAreCutOnACharacterBoundary) {
    const std::string hyo = "\x95\x5C";  // 表
    const TextCut cases[] = {
        {"1023 bytes kept", std::string(1023, 'a'), std::string(1023, 'a')},
        {"1024 bytes cut", std::string(1024, 'b'), std::string(1023, 'b')},
        {"double-byte character across the cut", std::string(1022, 'c') + hyo,
         std::string(1022, 'c')},
        {"double-byte character ending at the cut", std::string(1021, 'd') + hyo + "e",
         std::string(1021, 'd') + hyo},
        {"all double-byte, odd limit", repeated(hyo, 600), repeated(hyo, 511)},
        {"one megabyte", std::string(1 << 20, 'f'), std::string(1023, 'f')},
    };
    std::string csv = header;
    for (const TextCut& c : cases)
        csv += "0," + c.text + ",1\n";
    writeFile("spell.csv", csv);
    loadSpellTable();
    ASSERT_EQ(spells.size(), std::size(cases));
    for (std::size_t i = 0; i < spells.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(std::string(spells[i].name), cases[i].kept);
        EXPECT_EQ(spells[i].stage, 1);
    }
}

TEST(CopyRecordText, SmallBuffers) {
    char buffer[4];
    // Filled with a nonzero byte so that a missing terminator is not hidden by zeros already
    // there.
    std::memset(buffer, 'z', sizeof buffer);
    // Three bytes fit beside the terminator, but the third would be a lone lead byte, so one
    // character is kept.
    copyRecordText(buffer, 4, "\x83\x5C\x83\x5C");
    EXPECT_STREQ(buffer, "\x83\x5C");
    // The literal is split because b is a hex digit and would otherwise be read as part of \x5C.
    copyRecordText(buffer, 4, "a\x83\x5C" "b");
    EXPECT_STREQ(buffer, "a\x83\x5C");
    // A size of 1 has room for the terminator only.
    copyRecordText(buffer, 1, "abc");
    EXPECT_STREQ(buffer, "");
    copyRecordText(buffer, 4, nullptr);
    EXPECT_STREQ(buffer, "");
}

} // namespace
