// Decimal number texts read as doubles: the nearest double on every system,
// the edges of the range as strtod gives them, and any other text refused;
// doubles written with a fixed number of decimals as printf writes them.
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/wide_multiply.h"
#include "tests/platform/platform_test.h"

namespace {

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DecimalToDouble, ReadsTheNearestDouble) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"+1.5", 1.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"0.1", 0.1},
        {"00012.2500", 12.25},
        {"9007199254740993", 9007199254740992.0},    // halfway: to the even one
        {"9007199254740995", 9007199254740996.0},
        {"2.5e-320", 2.5e-320},                      // subnormal
        {"-4.9406564584124654e-324", -4.9406564584124654e-324},
        {"2.4703282292062328e-324", 4.9406564584124654e-324},   // just past half the least: up
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1.7976931348623158e308", std::numeric_limits<double>::max()},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.000001e-318", 0.0},                      // below half the least subnormal
        {"100000000000000000000000000000000e-340", 1e-308},
    };
    for (const auto& c : cases) {
        double value = 12345.0;
        ASSERT_TRUE(DecimalToDouble(c.text, &value)) << c.text;
        EXPECT_TRUE(sameDouble(value, c.value)) << c.text << ": " << value << " wanted " << c.value;
    }
}

TEST(DecimalToDouble, RefusesOtherTextAndLeavesTheValue) {
    const char* texts[] = {"", "+", "-", ".", "-.", "e5", ".e5", "1e", "1e+", "1e-x", " 1", "1 ", "1\n",
                           "inf", "-infinity", "nan", "0x10", "1,5", "1.2.3", "--1", "+-1", "1e5e6", "1e2.5",
                           "\x82\x50"};
    for (const char* text : texts) {
        double value = 12345.0;
        EXPECT_FALSE(DecimalToDouble(text, &value)) << '"' << text << '"';
        EXPECT_EQ(value, 12345.0) << '"' << text << '"';
    }
    double value = 1.0;
    EXPECT_FALSE(DecimalToDouble(nullptr, &value));
    EXPECT_FALSE(DecimalToDouble("1", nullptr));
}


// FixedToText writes what printf's "%.Nf" writes, rounding ties of the
// binary value as printf does, and nothing at all when the text would not
// fit before the limit.
TEST(FixedToText, WritesWhatPrintfWrites) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {5.1, 1, "5.1"},          {7.521, 3, "7.521"},   {0.05, 1, "0.1"},  {2.675, 2, "2.67"},
        {0.125, 2, "0.12"},       {-0.0, 1, "-0.0"},     {100.0, 3, "100.000"},
        {1e21, 1, "1000000000000000000000.0"},          {-2.5, 0, "-2"},
    };
    for (const auto& c : cases) {
        char text[64];
        char* end = FixedToText(text, text + sizeof text, c.value, c.decimals);
        EXPECT_EQ(std::string(text, end), c.text) << c.value << " with " << c.decimals;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.*f", c.decimals, c.value);
        EXPECT_EQ(std::string(text, end), printed);
    }
    // "7.521" needs five bytes before the limit: four are not enough.
    char text[8] = "xxxxxxx";
    EXPECT_EQ(FixedToText(text, text + 4, 7.521, 3), text);
    EXPECT_EQ(std::string(text), "xxxxxxx");
    EXPECT_EQ(FixedToText(text, text + 5, 7.521, 3), text + 5);
}

} // namespace

// The 128-bit product that RandomUpTo takes its draw from, on a build with
// no 128-bit type: products whose middle and high halves carry (worked out
// apart from this code).
TEST(MultiplyWide, GivesTheWhole128BitProduct) {
    const struct {
        std::uint64_t a, b, high, low;
    } cases[] = {
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0x0000000000000001},
        {0xFFFFFFFFFFFFFFFF, 0x0000000000000002, 0x0000000000000001, 0xFFFFFFFFFFFFFFFE},
        {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, 0x0000000000000000, 0xFFFFFFFE00000001},
        {0x0000000100000000, 0x0000000100000000, 0x0000000000000001, 0x0000000000000000},
        {0xFFFFFFFFFFFFFFFF, 0x00000000FFFFFFFF, 0x00000000FFFFFFFE, 0xFFFFFFFF00000001},
        {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
        {0x9E3779B97F4A7C15, 0x0000000080000000, 0x000000004F1BBCDC, 0xBFA53E0A80000000},
        {0x0000000000000000, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0x0000000000000000},
    };
    for (const auto& c : cases) {
        const core::detail::Product128 product = core::detail::multiplyWide(c.a, c.b);
        EXPECT_EQ(product.high, c.high) << std::hex << c.a << " x " << c.b;
        EXPECT_EQ(product.low, c.low) << std::hex << c.a << " x " << c.b;
    }
}
