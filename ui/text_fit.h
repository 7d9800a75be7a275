// Fitting Shift-JIS text into fixed buffers without splitting a character.
#pragma once

#include <cstdarg>

// printf-style formatting into destination (capacity bytes), cut like
// copyRecordText (data/records.h) rather than in the middle of a double-byte
// character.
void formatShiftJisText(char* destination, int capacity, const char* format, std::va_list args);
void formatShiftJisTextf(char* destination, int capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
