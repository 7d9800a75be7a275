// A cell's text read as a number, the same way by both table loaders.
#pragma once

// The leading decimal number of a cell's text, as a classic-locale stream
// reads a double (leading white space skipped, the rest ignored); 0.0 when
// there is none.
double parseNumber(const char* text);
// A double truncated toward zero into a 32-bit signed integer, saturating
// at the range's ends (NaN gives 0).
int truncateToInt(double value);
// Whether a number cell reads wholly as the number the game takes from it:
// spaces or tabs around one decimal number (sign, digits with at most one
// point, an exponent with digits), or nothing at all (an empty cell, 0 as
// meant). "1,5", "12abc", "1e" and "-" do not.
bool readsWhollyAsNumber(const char* text);
