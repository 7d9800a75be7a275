// The course check's reading of number cells: what the game takes from the
// cell must be all of it.
#include <gtest/gtest.h>

#include "tools/balance/check.h"

namespace {

TEST(CourseCheck, NumberCellsMustReadWhollyAsNumbers) {
    struct Case {
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        {"", true},       {"  ", true},     {"3", true},      {" 12 ", true},   {"\t-0.5", true},
        {"+2.", true},    {".5", true},     {"1e5", true},    {"2.5E-3", true}, {"1,5", false},
        {"12abc", false}, {"1e", false},    {"1e+", false},   {"-", false},     {".", false},
        {"1.5.2", false}, {"0x10", false},  {"3\r", false},   {"abc", false},   {"1 2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(balance::readsWhollyAsNumber(c.text), c.whole) << '"' << c.text << '"';
}

} // namespace
