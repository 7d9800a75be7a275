// Decimal number texts read as doubles: the nearest double on every system,
// the edges of the range as strtod gives them, and any other text refused.
#include <cstring>
#include <limits>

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

} // namespace
