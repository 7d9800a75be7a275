// The little that the shared platform code needs from the operating system
// itself, besides OpenRegularFile and DecimalToDouble (platform.h), which
// each system defines too: posix/system.cpp on Linux (and any system with
// POSIX's strtod_l), win32/system.cpp on Windows.
#pragma once

#include <string>

namespace core::detail {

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
