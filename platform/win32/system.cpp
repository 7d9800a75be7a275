// The system services of the shared platform code on Windows: files opened
// by their Shift-JIS names through the wide functions (code page 932
// converted with MultiByteToWideChar, never through the ANSI code page),
// regular files only, the memory the process may use, the working
// directory's name, and numbers read without the C library's strtod.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core.h"
#include "platform/platform.h"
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

std::string utf8FromWide(const std::wstring& text) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::wstring wideFromUtf8(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

} // namespace win32

void core::writeText(std::FILE* stream, const std::string& text) {
    const int descriptor = _fileno(stream);
    const HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    // A console: what the stream holds goes first, then the characters.
    std::fflush(stream);
    const std::wstring wide = win32::wideFromUtf8(text);
    std::size_t at = 0;
    while (at < wide.size()) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        if (!WriteConsoleW(handle, wide.data() + at, part, &written, nullptr) || written == 0) break;
        at += written;
    }
}

std::FILE* OpenRegularFile(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    const std::wstring wide = win32::wideFromShiftJis(fileName);
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // A folder or a device (CON, NUL, COM1, a pipe) is no table or picture.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return nullptr;
    }
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                : error == ERROR_ACCESS_DENIED                                  ? EACCES
                                                                                : EINVAL;
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) _close(fd);
    return file;
}

int FindFileName(const char* name, char* actual, int capacity) {
    if (name == nullptr || actual == nullptr || capacity <= 0 || *name == '\0') return -1;
    const std::wstring wide = win32::wideFromShiftJis(name);
    // No file's name holds a wildcard, which the search would expand.
    if (wide.empty() || wide.find_first_of(L"*?") != std::wstring::npos) return -1;
    // Windows opens a name whatever the case of its letters; the folder's
    // own spelling is the entry that the name finds.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return -1;
    FindClose(search);
    const int bytes = WideCharToMultiByte(932, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return -1;
    std::string entry(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(932, 0, found.cFileName, -1, &entry[0], bytes, nullptr, nullptr);
    entry.resize(static_cast<std::size_t>(bytes) - 1);
    const std::size_t base = core::detail::baseNameAt(name);
    const std::string spelled = std::string(name, base) + entry;
    if (spelled.size() >= static_cast<std::size_t>(capacity)) return -1;
    std::memcpy(actual, spelled.c_str(), spelled.size() + 1);
    return spelled == name ? 0 : core::detail::sameButForCase(spelled.c_str(), name) ? 1 : 0;
}

std::uint64_t UsableMemoryBytes() {
    // The machine's physical memory, or the process's address space where
    // that is smaller.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return UINT64_MAX;
    return status.ullTotalVirtual < status.ullTotalPhys ? status.ullTotalVirtual : status.ullTotalPhys;
}

namespace core::detail {

std::string workingFolder() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return std::string();
    std::wstring here(length, L'\0');
    const DWORD got = GetCurrentDirectoryW(length, &here[0]);
    if (got == 0 || got >= length) return std::string();
    here.resize(got);
    return win32::utf8FromWide(here);
}

} // namespace core::detail

// The C library of Windows has no correctly rounded, locale-free strtod;
// from_chars is both. A text beyond the range of a double reads as strtod
// reads it: infinite or zero.
bool DecimalToDouble(const char* text, double* value) {
    if (text == nullptr || value == nullptr || !core::detail::startsAsDecimalNumber(text)) return false;
    double read = 0.0;
    const char* begin = text;
    const char* end = begin + std::char_traits<char>::length(text);
    const bool negative = *begin == '-';
    if (*begin == '+' || *begin == '-') ++begin;
    auto [ptr, error] = std::from_chars(begin, end, read, std::chars_format::general);
    if (ptr != end) return false;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: which, by the power of ten
        // of the first significant digit (at least 0 for a number of 1 or
        // more).
        long long intDigits = 0;
        long long fractionZeros = 0;
        bool seenPoint = false;
        bool seenSignificant = false;
        const char* p = begin;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                seenPoint = true;
            } else if (!seenPoint) {
                if (*p != '0' || seenSignificant) {
                    seenSignificant = true;
                    ++intDigits;
                }
            } else if (!seenSignificant) {
                if (*p == '0')
                    ++fractionZeros;
                else
                    seenSignificant = true;
            }
        }
        long long exponent = p != end ? std::strtoll(p + 1, nullptr, 10) : 0;
        exponent = exponent > 1000000000 ? 1000000000 : exponent < -1000000000 ? -1000000000 : exponent;
        const long long leading = intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1);
        read = leading + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    *value = negative ? -read : read;
    return true;
}
