// The little that the shared platform code needs from the operating system
// itself, besides OpenRegularFile (platform.h): posix/system.cpp on Linux,
// win32/system.cpp on Windows.
#pragma once

#include <string>

namespace core::detail {

// The working directory's name as text for a message (UTF-8 on Windows, the
// name's own bytes on Linux); empty when it cannot be read.
std::string workingFolder();

} // namespace core::detail
