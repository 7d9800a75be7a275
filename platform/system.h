// The little that the shared platform code needs from the operating system
// itself, besides OpenRegularFile (platform.h): posix/system.cpp on Linux
// (and any system with POSIX's strtod_l), win32/system.cpp on Windows.
#pragma once

#include <string>

namespace core::detail {

// The working directory's name as text for a message (UTF-8 on Windows, the
// name's own bytes on Linux); empty when it cannot be read.
std::string workingFolder();

// The double nearest to a text that starts as a decimal number (an optional
// sign, then a digit or the point, and no "0x"): correctly rounded,
// locale-free, infinite or zero beyond the range of a double. False unless
// the whole text is a decimal number (platform.h, DecimalToDouble).
bool nearestDouble(const char* text, double& value);

} // namespace core::detail
