// The little that the shared platform code needs from the operating system
// itself, besides OpenRegularFile and DecimalToDouble (platform.h), which
// each system defines too: posix/system.cpp on Linux (and any system with
// POSIX's strtod_l), win32/system.cpp on Windows.
#pragma once

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace core::detail {

// Whether two Shift-JIS names are the same but for the case of their ASCII
// letters (the bytes of a double-byte character are compared as they are:
// its second byte may be a letter).
inline bool sameButForCase(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    while (*a && *b) {
        const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (IsShiftJisLeadByte(x)) {
            if (x != y || a[1] != b[1] || a[1] == '\0') return false;
            a += 2;
            b += 2;
            continue;
        }
        if (lower(x) != lower(y)) return false;
        ++a, ++b;
    }
    return *a == *b;
}

// The last part of a name (after its last / or \ outside a double-byte
// character) begins at the returned offset.
inline std::size_t baseNameAt(const char* name) {
    std::size_t at = 0;
    for (std::size_t i = 0; name[i];) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsShiftJisLeadByte(c) && name[i + 1]) {
            i += 2;
            continue;
        }
        if (c == '/' || c == '\\') at = i + 1;
        ++i;
    }
    return at;
}

// The working directory's name as text for a message (UTF-8 on Windows, the
// name's own bytes on Linux); empty when it cannot be read.
std::string workingFolder();

// Whether a text starts as a decimal number does: an optional sign, then a
// digit or the point. What else the systems' conversions would read, white
// space, "inf", "nan", a hexadecimal "0x" or a second sign, starts
// otherwise. Each system's DecimalToDouble (platform.h) checks this, then
// converts, and takes the text only when the conversion takes in all of it.
inline bool startsAsDecimalNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
    return (*p >= '0' && *p <= '9') || *p == '.';
}

} // namespace core::detail
