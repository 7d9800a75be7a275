// What the Win32 backend tells the player. A GUI program has no console, so
// a problem's line goes to the debugger's output (DebugView or a debugger
// shows it), and to standard error as well when the program was started
// with one (from a console with redirection, or under wine); without one,
// the start-up's problems are told in a box (course_boxes.cpp). A game that
// cannot start says so in a message box too, since nothing else would show.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/core.h"
#include "platform/platform.h"
#include "platform/win32/backend.h"
#include "platform/win32/wide_text.h"

namespace {

// Before the first line: standard error going to a file on disk that is
// still empty (".\quillmere.exe 2> problems.txt") gets the UTF-8 byte order
// mark, without which the Notepad of Windows before 10 1809 reads the file in
// the ANSI code page and shows a Japanese folder's name garbled. A file
// appended to, a pipe or a console gets none.
void markNewFile() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    LARGE_INTEGER size{};
    if (GetFileType(error) != FILE_TYPE_DISK || !GetFileSizeEx(error, &size) || size.QuadPart != 0) return;
    std::fwrite("\xEF\xBB\xBF", 1, 3, stderr);
}

// One line, UTF-8 with its line break, to the debugger's output and to
// standard error when there is one.
void writeLine(const std::string& line) {
    OutputDebugStringW(win32::wideFromUtf8(line).c_str());
    if (!win32::standardErrorGoesNowhere()) {
        markNewFile();
        core::writeText(stderr, line);
        std::fflush(stderr);
    }
}

} // namespace

namespace win32 {

std::wstring errorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring words = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    // Without the line break that system messages end in.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) words.pop_back();
    if (words.empty()) words = L"error " + std::to_wstring(error);
    return words;
}

void tellCannotStart(const std::wstring& reason) {
    const std::wstring text = L"Quillmere could not open its window, so it cannot start.\n\nWindows said: " + reason;
    writeLine("quillmere: cannot start: " + win32::utf8FromWide(reason) + "\n");
    MessageBoxW(nullptr, text.c_str(), L"Quillmere", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace win32

int ReportProblem(const char* message) {
    if (!message) return 0;
    writeLine(core::problemLine(message) + "\n");
    win32::noteProblem(message);
    return 0;
}
