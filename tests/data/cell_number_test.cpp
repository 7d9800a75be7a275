// A cell's number: parseNumber against a classic-locale stream, and the
// truncation into a 32-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "data/cell_number.h"

namespace {

// Checks how a table cell's text becomes a number, in three steps. parseNumber must agree bit for
// bit with a classic-locale stream, over chosen texts and then random ones. truncateToInt must
// drop the fraction and clamp to the 32-bit range. Last, parseNumber's optional second argument
// must tell whether the whole cell was a number, without changing the value returned.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// The reference result. The classic locale keeps the point as decimal mark whatever the global
// locale is. The stream's failure state is ignored on purpose: a text with no number leaves 0.0,
// which parseNumber must return too.
double streamNumber(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    return value;
}

// Compares bytes because == would take -0.0 for 0.0, so the "-0" text would not check the sign.
bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ParseNumber, MatchesClassicStream) {
    const char* texts[] = {
        "", " ", "0", "1", "01", "1.0", "-0.5", "+.5", ".5", "5.", ".", "-", "+", "3.7",
        "2abc", "  42", "\t\n\v\f\r7", "1e3", "1E3", "1e", "1e+", "1e-2", "1e+2x", "1e5e6",
        "e5", ".e5", "5.e3", "1.2.3", "1e2.5", "--1", "+-1", "0x10", "inf", "-inf", "nan",
        "infinity", "1e300", "-1e300", "1e400", "-1e400", "1e-400", "4.9e-324",
        "2147483647.9", "-2147483648.5", "000", "00.25", "1,5", "1 000", "\x95\x5C",
        "9999999999999999999999999999", "0.1000000000000000055511151231257827",
        // Subnormals, the edges of the range and a halfway case of rounding.
        "2.5e-320", "-3e-310", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "0.000001e-318", "100000e303", "9007199254740993", "-0", "0e999999",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(sameDouble(parseNumber(text), streamNumber(text)))
            << parseNumber(text) << " vs " << streamNumber(text);
    }
    // Random texts over the characters that matter.
    std::mt19937 generator(12345);
    const char alphabet[] = "0123456789+-.eE \tx";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        int length = static_cast<int>(generator() % 12);
        // The - 1 leaves out the array's closing null: inside a text it would end c_str() early,
        // while the stream would read past it.
        for (int j = 0; j < length; ++j)
            text += alphabet[generator() % (sizeof alphabet - 1)];
        ASSERT_TRUE(sameDouble(parseNumber(text.c_str()), streamNumber(text))) << '"' << text << '"';
    }
    // Tested apart from the stream, since a std::string cannot be built from a null pointer.
    EXPECT_EQ(parseNumber(nullptr), 0.0);
}

TEST(TruncateToInt, TowardZeroAndSaturating) {
    // 2147483647.9 still fits once its fraction is dropped, while 2147483648.0 is one too large
    // and is clamped to the same int32Max. NaN has no nearest integer and gives 0.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {3.7, 3}, {-3.7, -3}, {-0.5, 0}, {0.0, 0}, {2147483647.0, int32Max},
        {2147483647.9, int32Max}, {2147483648.0, int32Max}, {-2147483648.0, int32Min},
        {-2147483648.9, int32Min}, {-2147483649.0, int32Min}, {1e300, int32Max},
        {-1e300, int32Min}, {std::numeric_limits<double>::infinity(), int32Max},
        {-std::numeric_limits<double>::infinity(), int32Min},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncateToInt(c.value), c.expected) << c.value;
}

// The course check's reading of number cells: what the game takes from the
// cell must be all of it.
TEST(CellNumber, NumberCellsMustReadWhollyAsNumbers) {
    // Spaces and tabs may surround the number, and a blank cell counts as whole; a carriage return
    // or vertical tab does not pass.
    struct Case {
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        {"", true},       {"  ", true},     {"3", true},      {" 12 ", true},   {"\t-0.5", true},
        {"+2.", true},    {".5", true},     {"1e5", true},    {"2.5E-3", true}, {"1,5", false},
        {"12abc", false}, {"1e", false},    {"1e+", false},   {"-", false},     {".", false},
        {"1.5.2", false}, {"0x10", false},  {"3\r", false},   {"abc", false},   {"1 2", false},
        {"\v1", false},   {"1e5e", false},  {"-.5 \t", true}, {"\t", true},     {"1e+", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails.
        bool whole = !c.whole;
        const double value = parseNumber(c.text, &whole);
        EXPECT_EQ(whole, c.whole) << '"' << c.text << '"';
        EXPECT_EQ(value, parseNumber(c.text)) << '"' << c.text << '"';
    }
}

} // namespace
