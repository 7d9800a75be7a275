// The system services of the shared platform code on Windows: files opened
// by their Shift-JIS names through the wide C library call, and code page
// 932 converted with MultiByteToWideChar, never through the ANSI code page.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/system.h"
#include "platform/win32/wide_text.h"

namespace win32 {

std::wstring wideFromShiftJis(const char* text) {
    if (!text || !*text) return std::wstring();
    const int length = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(932, 0, text, -1, &wide[0], length);
    wide.resize(static_cast<std::size_t>(length) - 1);   // without the terminator
    return wide;
}

} // namespace win32

namespace core::detail {

std::FILE* openForReading(const char* name) {
    if (!name) return nullptr;
    const std::wstring wide = win32::wideFromShiftJis(name);
    if (wide.empty()) return nullptr;
    return _wfopen(wide.c_str(), L"rb");
}

bool appendShiftJisChar(const char* in, std::size_t n, std::string& utf8) {
    const unsigned char first = static_cast<unsigned char>(in[0]);
    // Single bytes that code page 932 leaves unassigned; Windows maps some
    // of them to private-use characters instead of refusing them.
    if (n == 1 && (first == 0x80 || first == 0xA0 || first >= 0xFD)) return false;
    wchar_t wide[2];
    const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, static_cast<int>(n), wide, 2);
    // Two bytes are one character or none (a lead byte with a trail it cannot take).
    if (units <= 0 || (n == 2 && units != 1)) return false;
    char out[8];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.append(out, static_cast<std::size_t>(bytes));
    return true;
}

} // namespace core::detail
