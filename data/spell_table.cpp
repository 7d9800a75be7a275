// Loading spell.csv: numbers read as a classic-locale stream reads a
// double, one record per data line.
#include "data/spell_table.h"

#ifdef _WIN32
#include <charconv>
#else
#include <locale.h>
#endif

#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "data/csv_table.h"
#include "data/records.h"
#include "platform/platform.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the classic locale's ctype<char> classifies it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

#ifdef _WIN32
// The C library of Windows has no correctly rounded, locale-free strtod;
// from_chars is both. A text beyond the range of a double reads as strtod
// reads it: infinite (made the largest double below) or zero.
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
#else
locale_t classicLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool toDouble(const std::string& text, double& value) {
    char* end = nullptr;
    value = strtod_l(text.c_str(), &end, classicLocale());
    return end != text.c_str() && *end == '\0';
}
#endif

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

void loadSpellTable() {
    CsvTable table;
    if (table.load("spell.csv")) {
        const std::size_t before = spells.size();
        const std::uint64_t rows = table.rowCount > 1 ? table.rowCount - 1 : 0;
        // Each spell also gets its pattern knowledge in the run state.
        const std::uint64_t needed = rows * (sizeof(SpellRecord) + sizeof(double)) + table.memoryBytes();
        try {
            if (needed > UsableMemoryBytes())
                throw std::bad_alloc();
            spells.reserve(before + rows);
            // Fields whose column the whole table lacks stay as a fresh
            // record has them.
            SpellRecord record;
            // Columns from 9 on have no field; nothing is read from them.
            const std::uint32_t columns = table.columnCount < 9 ? table.columnCount : 9;
            for (std::uint32_t row = 1; row < table.rowCount; ++row) {
                for (std::uint32_t column = 0; column < columns; ++column) {
                    const char* text = table.cell(row, column);
                    if (column == 1) {
                        record.name = text;
                        continue;
                    }
                    if (column == 4)
                        continue;
                    double number = parseNumber(text);
                    switch (column) {
                    case 0: record.slot = truncateToInt(number); break;
                    case 2: record.stage = truncateToInt(number); break;
                    case 3: record.highlighted = number == 1.0; break;
                    case 5: record.dodgeCoef = number; break;
                    case 6: record.patternCoef = number; break;
                    case 7: record.difficulty = number; break;
                    case 8: record.attemptsNeeded = truncateToInt(number); break;
                    default: break;
                    }
                }
                spells.push_back(record);
            }
        } catch (const std::bad_alloc&) {
            spells.resize(before);
            spells.shrink_to_fit();
            reportTableTooLarge("spell.csv");
        }
    }
    table.release();
}
