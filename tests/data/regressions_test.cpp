// Inputs kept from fuzzing (and a few written by hand) that the tables must
// survive: each file in the fixtures' regress folder is cut into spell.csv
// and unit.csv and checked as the fuzz target checks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/table_checks.h"
#include "platform/headless/headless.h"
#include "tests/support/in_scratch_folder.h"

namespace {

class Regressions : public InScratchFolder {};

TEST_F(Regressions, KeptInputsLoadCleanly) {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(QUILLMERE_DATA_FIXTURES "/regress"))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string bytes = readFile(file);
        headless::reset();
        fuzzing::Input input = fuzzing::splitInput(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(fuzzing::checkTables(input), "");
    }
    headless::reset();
}

TEST(FuzzInput, SplitsAtTheSeparators) {
    const struct {
        std::string bytes, spell, unit, play;
    } cases[] = {
        {"a\nb\n", "a\nb\n", "", ""},
        {"s\n##unit.csv\nu\n", "s\n", "u\n", ""},
        {"s##unit.csv\nu##play\np", "s", "u", "p"},
        {"s##play\np##unit.csv\nq", "s", "", "p##unit.csv\nq"},
        {"##unit.csv\n##unit.csv\n", "", "##unit.csv\n", ""},
    };
    for (const auto& c : cases) {
        fuzzing::Input input = fuzzing::splitInput(
            reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(input.spell, c.spell) << c.bytes;
        EXPECT_EQ(input.unit, c.unit) << c.bytes;
        EXPECT_EQ(input.play, c.play) << c.bytes;
    }
}

} // namespace
