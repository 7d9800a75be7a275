// Shift-JIS (code page 932) to the wide text of the W functions, whatever
// code page the player's Windows uses for its A functions, and wide text
// back to UTF-8.
#pragma once

#include <string>

namespace win32 {

// The whole text converted from code page 932; bytes that are not code page
// 932 come out as U+FFFD.
std::wstring wideFromShiftJis(const char* text);
// Wide text as UTF-8, for lines written to standard error.
std::string utf8FromWide(const std::wstring& text);
// UTF-8 as wide text; bytes that are not UTF-8 come out as U+FFFD.
std::wstring wideFromUtf8(const std::string& text);

} // namespace win32
