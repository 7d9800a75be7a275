// Fitting Shift-JIS text into fixed buffers without splitting a character.
#pragma once

#include <cstdarg>

// Copies text into destination (capacity bytes, at least 1), cutting a longer
// text at the last whole Shift-JIS character that leaves room for the zero.
// Always terminates.
void copyShiftJisText(char* destination, int capacity, const char* text);

// printf-style formatting into destination (capacity bytes), cut like
// copyShiftJisText rather than in the middle of a double-byte character.
void formatShiftJisText(char* destination, int capacity, const char* format, std::va_list args);
void formatShiftJisTextf(char* destination, int capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
