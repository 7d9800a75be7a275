// A cell's text read as a number, the same way by both table loaders.
#pragma once

// The leading decimal number of a cell's text, as a classic-locale stream
// reads a double (leading white space skipped, the rest ignored); 0.0 when
// there is none.
double parseNumber(const char* text);
// The same, and whether the number is the whole cell, as the course check
// wants a number cell: spaces or tabs around one decimal number (sign,
// digits with at most one point, an exponent with digits), or nothing at
// all (an empty cell, 0 as meant). "1,5", "12abc", "1e" and "-" are not.
double parseNumber(const char* text, bool* whole);
// The same, where decimalComma lets a comma be the decimal mark (a table
// with semicolons between its cells): a cell with one comma and no full
// stop reads with the comma as the point.
double parseNumber(const char* text, bool* whole, bool decimalComma);
// A double truncated toward zero into a 32-bit signed integer, saturating
// at the range's ends (NaN gives 0).
int truncateToInt(double value);
