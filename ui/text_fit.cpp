// Fitting Shift-JIS text into fixed buffers without splitting a character.
#include "ui/text_fit.h"

#include <cstdio>
#include <vector>

#include "data/records.h"

void formatShiftJisText(char* destination, int capacity, const char* format, std::va_list args) {
    if (capacity <= 0) return;
    // Most texts fit: format once into the destination and stop there.
    std::va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(destination, static_cast<std::size_t>(capacity), format, copy);
    va_end(copy);
    if (needed < 0) {
        destination[0] = '\0';
        return;
    }
    if (needed < capacity) {
        // Whole; a lone lead byte at its end is a character of its own.
        return;
    }
    // Too long: format the whole text, then cut it on a character boundary.
    std::vector<char> whole(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(whole.data(), whole.size(), format, args);
    copyRecordText(destination, capacity, whole.data());
}

void formatShiftJisTextf(char* destination, int capacity, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatShiftJisText(destination, capacity, format, args);
    va_end(args);
}
