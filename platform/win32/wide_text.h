// Shift-JIS (code page 932) to the wide text of the W functions, whatever
// code page the player's Windows uses for its A functions.
#pragma once

#include <string>

namespace win32 {

// The whole text converted from code page 932; bytes that are not code page
// 932 come out as U+FFFD.
std::wstring wideFromShiftJis(const char* text);

} // namespace win32
