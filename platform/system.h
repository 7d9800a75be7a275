// The little that the shared platform code needs from the operating system
// itself: opening a file by its Shift-JIS name and converting one Shift-JIS
// character. system_posix.cpp on Linux, win32/system_win32.cpp on Windows.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace core::detail {

// Opens the file for reading in binary mode; nullptr when it cannot be
// opened. The name is Shift-JIS bytes, as the tables hold it.
std::FILE* openForReading(const char* name);

// Appends the UTF-8 form of the one code page 932 character in in[0, n)
// (n is 1 or 2); false, appending nothing, when those bytes are not one.
bool appendShiftJisChar(const char* in, std::size_t n, std::string& utf8);

} // namespace core::detail
