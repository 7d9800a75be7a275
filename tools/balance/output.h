// What the balance tool writes and the names it is given: printf-style text
// through core::writeText (a Windows console gets its characters, files
// and pipes the UTF-8 bytes), and files and folders named in UTF-8, which
// on Windows are opened through the wide functions (names_win32.cpp; the
// other systems' names are bytes, names_posix.cpp).
#pragma once

#include <cstdio>
#include <string>

namespace balance {

// printf to standard output, and to a stream (standard error).
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printTo(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// fopen of a file named in UTF-8.
std::FILE* openFile(const std::string& name, const char* mode);
// Makes the folder named in UTF-8 the working one; false with errno set
// when it cannot.
bool enterFolder(const std::string& folder);
// The working folder's name in UTF-8; empty when it cannot be read.
std::string currentFolder();

} // namespace balance

// The tool's main, called with its arguments in UTF-8 by the system's entry
// point (main, or wmain on Windows).
int balanceMain(int argc, char** argv);
