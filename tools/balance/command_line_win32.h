// A Windows command line built from arguments, so that CommandLineToArgvW
// (and the C runtime's own parsing) reads each back as it was given.
#pragma once

#include <string>

namespace balance {

// Adds one argument to line, after a space when line holds some already:
// as it is when it has no blank or quote (and is not empty), otherwise
// quoted, with the backslashes before a quote (or the closing one) doubled.
void appendArgument(std::wstring& line, const std::wstring& arg);

} // namespace balance
