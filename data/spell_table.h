// Loading spell.csv into spells.
#pragma once

// The leading decimal number of a cell's text, as a classic-locale stream
// reads a double (leading white space skipped, the rest ignored); 0.0 when
// there is none.
double parseNumber(const char* text);
// A double truncated toward zero into a 32-bit signed integer, saturating
// at the range's ends (NaN gives 0).
int truncateToInt(double value);

// Appends one record per data line of spell.csv (the first line is a header).
void loadSpellTable();
