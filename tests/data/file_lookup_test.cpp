// The case-insensitive lookup of a course's files, where the folder keeps
// the case of names (Linux, the page): one file that differs only in case
// is opened under its own spelling; several are all named and none opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/course_check.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "data/table_check.h"
#include "data/unit_table.h"
#include "platform/platform.h"
#include "tests/support/in_scratch_folder.h"

namespace {

class FileLookup : public InScratchFolder {};

// The names as FindFileName gives them, a multi-string cut into its parts.
std::vector<std::string> namesOf(const char* actual) {
    std::vector<std::string> names;
    for (const char* p = actual; *p; p += names.back().size() + 1) names.push_back(p);
    return names;
}

TEST_F(FileLookup, OneOtherSpellingOrSeveral) {
    writeFile("units.png", "x");
    writeFile("UNITS.png", "x");
    writeFile("Sheet.png", "x");
    writeFile("\xE3\x82\xAD\xE3\x83\xA7\xE3\x83\xA9.png", "x");   // キョラ.png, in UTF-8 as Linux keeps it
    const struct {
        const char* name;
        int result;
        std::vector<std::string> actual;
    } cases[] = {
        {"units.png", 0, {"units.png"}},
        {"sheet.PNG", 1, {"Sheet.png"}},
        {"Units.png", 2, {"UNITS.png", "units.png"}},
        {"\x83\x4C\x83\x83\x83\x89.png", -1, {}},    // キャラ.png
        {"\x83\x4C\x83\x87\x83\x89.PNG", 1, {"\x83\x4C\x83\x87\x83\x89.png"}},
        {"missing.png", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char actual[1024] = {};
        const int result = FindFileName(c.name, actual, sizeof actual);
        EXPECT_EQ(result, c.result);
        if (result == 2) {
            EXPECT_EQ(namesOf(actual), c.actual);
        } else if (result >= 0) {
            EXPECT_EQ(std::vector<std::string>{actual}, c.actual);
        }
    }
}

TEST_F(FileLookup, SeveralSpellingsAreNamedAndNoneOpened) {
    writeFile("Spell.csv", "slot,name\n0,A\n");
    writeFile("SPELL.CSV", "slot,name\n0,B\n");
    writeFile("unit.csv", "id,column,row,image,name\n1,0,0,Units.png,Saelin\n");
    writeFile("units.png", "x");
    writeFile("UNITS.PNG", "x");
    loadSpellTable();
    loadUnitTable();
    EXPECT_TRUE(spells.empty());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].image, -1);
    std::vector<std::string> lines;
    for (const CourseFinding& finding : checkCourse()) lines.push_back(formatFinding(finding));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "spell.csv: error: cannot be opened: the folder holds SPELL.CSV and Spell.csv, which differ "
                         "from this name only in capitals, and none is the table: keep one, named spell.csv letter "
                         "for letter",
                         "unit.csv:2: error: the sheet Units.png cannot be opened: the folder holds UNITS.PNG and "
                         "units.png, which differ from its name only in capitals, and the game opens none: name the "
                         "one meant letter for letter; its units are not drawn"}));
}

} // namespace
