// A cell's number: the characters a classic-locale stream would take,
// converted by from_chars (correctly rounded and locale-free on every
// system), then truncated into a 32-bit integer where a field wants one.
#include "data/cell_number.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the classic locale's ctype<char> classifies it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A gathered number text (sign, digits, point, exponent) as a double, as
// strtod in the classic locale converts it; false when the text is not a
// whole number. A text beyond the range of a double reads as strtod reads
// it: infinite (made the largest double by the caller) or zero.
bool toDouble(const std::string& text, double& value) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const bool negative = *begin == '-';
    if (*begin == '+' || *begin == '-')
        ++begin;
    if (begin != end && *begin == '-')
        return false;
    auto [ptr, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr != end)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: which, by the power of ten
        // of the first significant digit (at least 0 for a number of 1 or
        // more).
        long long intDigits = 0;
        long long fractionZeros = 0;
        bool seenPoint = false;
        bool seenSignificant = false;
        const char* p = begin;
        for (; p != end && *p != 'e'; ++p) {
            if (*p == '.') {
                seenPoint = true;
            } else if (!seenPoint) {
                if (*p != '0' || seenSignificant) {
                    seenSignificant = true;
                    ++intDigits;
                }
            } else if (!seenSignificant) {
                if (*p == '0')
                    ++fractionZeros;
                else
                    seenSignificant = true;
            }
        }
        long long exponent = p != end ? std::strtoll(p + 1, nullptr, 10) : 0;
        exponent = exponent > 1000000000 ? 1000000000 : exponent < -1000000000 ? -1000000000 : exponent;
        const long long leading = intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1);
        value = leading + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    if (negative)
        value = -value;
    return true;
}

} // namespace

// Mirrors what operator>>(double&) of an istringstream imbued with the
// classic locale gives (libstdc++'s num_get): the characters that may form
// a number are gathered first (sign; digits with at most one decimal point;
// one e or E once a digit has been seen, with an optional sign right after
// it; further digits), and only then converted. A gathered text that is not
// a whole number ("1e", "-", ".") reads as 0; one beyond the range of a
// double reads as the largest double of its sign.
double parseNumber(const char* text) {
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    while (isSpace(*p))
        ++p;
    std::string gathered;
    if (*p == '+' || *p == '-')
        gathered += *p++;
    bool foundDigit = false;
    bool foundPoint = false;
    bool foundExponent = false;
    for (;; ++p) {
        char c = *p;
        if (isDigit(c)) {
            gathered += c;
            foundDigit = true;
        } else if (c == '.' && !foundPoint && !foundExponent) {
            gathered += c;
            foundPoint = true;
        } else if ((c == 'e' || c == 'E') && !foundExponent && foundDigit) {
            gathered += 'e';
            foundExponent = true;
            if (p[1] == '+' || p[1] == '-')
                gathered += *++p;
        } else {
            break;
        }
    }
    if (gathered.empty())
        return 0.0;
    double value = 0.0;
    if (!toDouble(gathered, value))
        return 0.0;
    if (value == std::numeric_limits<double>::infinity())
        return std::numeric_limits<double>::max();
    if (value == -std::numeric_limits<double>::infinity())
        return -std::numeric_limits<double>::max();
    return value;
}

int truncateToInt(double value) {
    if (value != value)
        return 0;
    // Every double strictly between these two truncates into the range.
    if (value <= -2147483649.0)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= 2147483648.0)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
