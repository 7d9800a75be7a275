// A cell's number: the characters a classic-locale stream would take,
// converted by the platform (correctly rounded and locale-free on every
// system), then truncated into a 32-bit integer where a field wants one.
#include "data/cell_number.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the classic locale's ctype<char> classifies it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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
    bool whole = false;
    return parseNumber(text, &whole);
}

double parseNumber(const char* text, bool* whole) {
    *whole = true;
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    // Only spaces and tabs may stand around a whole number.
    while (isSpace(*p)) {
        if (*p != ' ' && *p != '\t')
            *whole = false;
        ++p;
    }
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
    const char* rest = p;
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    if (*rest != '\0')
        *whole = false;
    if (gathered.empty()) {
        if (*p != '\0')
            *whole = false;
        return 0.0;
    }
    double value = 0.0;
    if (!DecimalToDouble(gathered.c_str(), &value)) {
        *whole = false;
        return 0.0;
    }
    if (value == std::numeric_limits<double>::infinity())
        return std::numeric_limits<double>::max();
    if (value == -std::numeric_limits<double>::infinity())
        return -std::numeric_limits<double>::max();
    return value;
}

double parseNumber(const char* text, bool* whole, bool decimalComma) {
    if (decimalComma && text != nullptr) {
        const char* comma = std::strchr(text, ',');
        if (comma != nullptr && std::strchr(comma + 1, ',') == nullptr && std::strchr(text, '.') == nullptr) {
            std::string pointed(text);
            pointed[static_cast<std::size_t>(comma - text)] = '.';
            return parseNumber(pointed.c_str(), whole);
        }
    }
    return parseNumber(text, whole);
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
