// Loading unit.csv: the sheet lookup, the frame tables, findWalkerUnit.
// The headless backend's trace shows every LoadImageFile and
// SetTransparentColour call the loader makes, in order, while the images
// are really loaded.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/table_columns.h"
#include "data/unit_table.h"
#include "platform/headless/headless.h"
#include "tests/support/in_scratch_folder.h"

namespace {

// The loader's platform calls so far, as words.
std::vector<std::string> platformCalls() {
    std::vector<std::string> calls;
    for (const headless::DrawCall& call : headless::trace()) {
        if (call.kind == headless::DrawCall::Load) {
            calls.push_back("load " + call.text + " " + std::to_string(call.flag));
        } else if (call.kind == headless::DrawCall::TransparentColour) {
            calls.push_back("transparent " + std::to_string(call.colour >> 16 & 0xFF) + " " +
                            std::to_string(call.colour >> 8 & 0xFF) + " " +
                            std::to_string(call.colour & 0xFF));
        }
    }
    return calls;
}

const std::string header = headerLine(kUnitTable);

class UnitTable : public InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        headless::reset();
        headless::enableTrace(true);
        // A 72 x 128 sheet: one block.
        writeFile("sheet.png", readFile(QUILLMERE_DATA_FIXTURES "/sheet.png"));
    }
    void TearDown() override {
        headless::reset();
        InScratchFolder::TearDown();
    }
};

TEST_F(UnitTable, SheetLookupByExactName) {
    writeFile("unit.csv", std::string(header) +
                              "1,0,0,sheet.png,A\n"
                              "2,0,0,sheet.png,B\n"
                              "3,0,0,Sheet.png,C\n"
                              "4,0,0,./sheet.png,D\n"
                              "5,0,0,missing.png,E\n"
                              "6,0,0,missing.png,F\n"
                              "7,0,0,sheet.png,G\n");
    ASSERT_FALSE(readFile("sheet.png").empty());
    loadUnitTable();
    ASSERT_EQ(units.size(), 7u);
    ASSERT_EQ(sheets.size(), 4u);
    const char* names[] = {"sheet.png", "Sheet.png", "./sheet.png", "missing.png"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheets[i].index, i);
        EXPECT_STREQ(sheets[i].fileName, names[i]);
    }
    EXPECT_GE(sheets[0].image, 0);
    // Names are compared byte for byte, but Sheet.png, a name that differs
    // from the file's only in case, opens sheet.png on every system, the
    // folder's spelling kept for the course check's warning.
    EXPECT_GE(sheets[1].image, 0);
    EXPECT_NE(sheets[1].image, sheets[0].image);
    EXPECT_STREQ(sheets[1].folderName, "sheet.png");
    EXPECT_STREQ(sheets[0].folderName, "");
    EXPECT_GE(sheets[2].image, 0);
    EXPECT_NE(sheets[2].image, sheets[0].image);
    EXPECT_EQ(sheets[3].image, -1);
    const int expectedSheet[] = {0, 0, 1, 2, 3, 3, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(units[i].id, i + 1);
        EXPECT_EQ(units[i].sheetIndex, expectedSheet[i]) << i;
        EXPECT_STREQ(units[i].imageFile, sheets[expectedSheet[i]].fileName);
        EXPECT_EQ(units[i].name[0], 'A' + i);
    }
    // The transparent colour is set for every row before its lookup, and
    // each distinct name is loaded once, as a plain surface.
    const std::string t = "transparent 128 132 220";
    const std::vector<std::string> expectedCalls = {
        t, "load sheet.png 1", t, t, "load sheet.png 1", t, "load ./sheet.png 1",
        t, "load missing.png 1", t, t};
    EXPECT_EQ(platformCalls(), expectedCalls);
}

TEST_F(UnitTable, SheetsLoadedEarlierAreReused) {
    writeFile("unit.csv", std::string(header) + "1,0,0,sheet.png,A\n2,0,0,other.png,B\n");
    loadUnitTable();
    loadUnitTable();
    ASSERT_EQ(units.size(), 4u);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(units[2].sheetIndex, 0);
    EXPECT_EQ(units[3].sheetIndex, 1);
    int loads = 0;
    for (const std::string& call : platformCalls())
        loads += call.rfind("load ", 0) == 0;
    EXPECT_EQ(loads, 2);
}

TEST_F(UnitTable, FrameTables) {
    const struct {
        const char* column;
        const char* row;
        std::int32_t x[4];
        std::int32_t y0;
    } cases[] = {
        {"2", "1", {144, 168, 192, 168}, 128},
        {"0", "0", {0, 24, 48, 24}, 0},
        {"-1", "-2.5", {-72, -48, -24, -48}, -256},
        {"x", "", {0, 24, 48, 24}, 0},
        {"1.9", "3", {72, 96, 120, 96}, 384},
    };
    std::string csv = header;
    for (const auto& c : cases)
        csv += std::string("0,") + c.column + "," + c.row + ",sheet.png,U\n";
    writeFile("unit.csv", csv);
    loadUnitTable();
    ASSERT_EQ(units.size(), std::size(cases));
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        for (int d = 0; d < 4; ++d)
            for (int f = 0; f < 4; ++f) {
                EXPECT_EQ(units[i].frameX[d][f], cases[i].x[f]) << d << "," << f;
                EXPECT_EQ(units[i].frameY[d][f], cases[i].y0 + 32 * d) << d << "," << f;
            }
    }
}

TEST_F(UnitTable, FarBlocksStayInRange) {
    writeFile("unit.csv", std::string(header) + "0,1e300,-1e300,sheet.png,U\n0,-29826162,0,s,V\n");
    loadUnitTable();
    ASSERT_EQ(units.size(), 2u);
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(units[0].frameX[d][f], max);
            EXPECT_EQ(units[0].frameY[d][f], min);
        }
    // 72 x -29826162 is below the range, the next cells are not.
    const std::int32_t x[4] = {min, -2147483640, -2147483616, -2147483640};
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(units[1].frameX[2][f], x[f]) << f;
}

TEST_F(UnitTable, ShortTableAndLongNames) {
    const std::string so = "\x83\x5C";  // ソ
    std::string longName;
    while (longName.size() < 1100)
        longName += so;
    writeFile("unit.csv", "id,column,row\n7,1,1\n8,0,0,\"" + longName + "\"," + longName + "\n");
    loadUnitTable();
    ASSERT_EQ(units.size(), 2u);
    // The first row has no image column: the empty name is looked up and
    // loaded like any other.
    EXPECT_EQ(units[0].id, 7);
    EXPECT_STREQ(units[0].name, "");
    EXPECT_STREQ(units[0].imageFile, "");
    EXPECT_EQ(units[0].frameX[0][0], 72);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_STREQ(sheets[0].fileName, "");
    EXPECT_EQ(sheets[0].image, -1);
    // The table's widest line has five cells, so the name is read too, and
    // both texts are cut to 1022 bytes: 511 whole characters.
    const std::string cut = longName.substr(0, 1022);
    EXPECT_EQ(std::string(units[1].imageFile), cut);
    EXPECT_EQ(std::string(units[1].name), cut);
    EXPECT_EQ(std::string(sheets[1].fileName), cut);
}

TEST_F(UnitTable, MissingTable) {
    loadUnitTable();
    EXPECT_TRUE(units.empty());
    EXPECT_TRUE(sheets.empty());
    EXPECT_TRUE(platformCalls().empty());
    EXPECT_EQ(findWalkerUnit(), -1);
}

TEST_F(UnitTable, FindWalkerUnit) {
    const struct {
        const char* name;
        std::string rows;
        int expected;
    } cases[] = {
        {"first of two", "0,0,0,s,Other\n1,0,0,s,Saelin\n2,0,0,s,Saelin\n", 1},
        {"trailing space", "0,0,0,s,Saelin \n", -1},
        {"leading space", "0,0,0,s, Saelin\n", -1},
        {"other case", "0,0,0,s,saelin\n", -1},
        {"full-width letters", "0,0,0,s,Ｓａｅｌｉｎ\n", -1},
        {"quoted", "0,0,0,s,\"Saelin\"\n", 0},
        {"CR LF", "0,0,0,s,Saelin\r\n", 0},
        {"lone CR", "0,0,0,s,Saelin\r,\n", -1},
        {"in another column", "0,0,0,Saelin,x\n", -1},
        {"only on the dropped last line", "0,0,0,s,A\n1,0,0,s,Saelin", -1},
        {"empty table", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        writeFile("unit.csv", header + c.rows);
        loadUnitTable();
        EXPECT_EQ(findWalkerUnit(), c.expected);
    }
}

} // namespace
