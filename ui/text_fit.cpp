// Fitting Shift-JIS text into fixed buffers without splitting a character.
#include "ui/text_fit.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Lead bytes of the double-byte characters of code page 932.
bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace

void copyShiftJisText(char* destination, int capacity, const char* text) {
    if (capacity <= 0) return;
    const int limit = capacity - 1;
    int length = 0;
    while (text[length] != '\0') {
        // A lead byte at the very end of the text stands alone.
        const int step = (isLeadByte(static_cast<unsigned char>(text[length])) && text[length + 1] != '\0') ? 2 : 1;
        if (length + step > limit) break;
        length += step;
    }
    std::memcpy(destination, text, static_cast<std::size_t>(length));
    destination[length] = '\0';
}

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
    copyShiftJisText(destination, capacity, whole.data());
}

void formatShiftJisTextf(char* destination, int capacity, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    formatShiftJisText(destination, capacity, format, args);
    va_end(args);
}
