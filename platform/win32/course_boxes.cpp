// The two boxes that tell a player without a console about the course: a
// game started where there is no course (the exe opened inside a zip, which
// Explorer runs from a temporary folder alone), and a course with errors.
// They show only when standard error goes nowhere (a double-click), once,
// when the first frame begins: every file of the start-up has been read and
// reported by then, and the window stands behind the box.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/win32/box_text.h"
#include "platform/win32/wide_text.h"

namespace {

// The messages of the start-up's problems, Shift-JIS as the game gave them.
std::vector<std::string> noted;
bool told = false;

// A finding that is only a warning ("FILE:LINE: warning: ..."), which the
// box leaves out: warnings alone show nothing.
bool isWarning(const std::string& message) {
    return message.rfind("warning: ", 0) == 0 || message.find(": warning: ") != std::string::npos;
}

// The spell table cannot be opened: there is no course in the folder.
bool isNoCourse(const std::string& message) {
    return message.rfind("spell.csv:", 0) == 0 && message.find("cannot be opened") != std::string::npos;
}

std::wstring longPath(const wchar_t* path) {
    wchar_t full[MAX_PATH * 8];
    DWORD length = GetFullPathNameW(path, sizeof full / sizeof *full, full, nullptr);
    if (length == 0 || length >= sizeof full / sizeof *full) return path;
    wchar_t longer[MAX_PATH * 8];
    length = GetLongPathNameW(full, longer, sizeof longer / sizeof *longer);
    std::wstring out = length > 0 && length < sizeof longer / sizeof *longer ? longer : full;
    if (!out.empty() && out.back() != L'\\') out += L'\\';
    return out;
}

std::wstring workingFolder() {
    wchar_t here[MAX_PATH * 8];
    DWORD length = GetCurrentDirectoryW(sizeof here / sizeof *here, here);
    return length > 0 && length < sizeof here / sizeof *here ? here : L".";
}

// Whether a folder lies in the one GetTempPathW gives, where Explorer puts
// an exe that is opened inside a zip. Both in their long forms (the temporary
// folder is often given in its short one), compared without case.
bool underTemporaryFolder(const std::wstring& folder) {
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(sizeof temp / sizeof *temp, temp);
    if (length == 0 || length > MAX_PATH) return false;
    return win32::folderIsUnder(longPath(folder.c_str()), longPath(temp));
}

// How many lines of the message font a box may hold on the screen that
// the window is on: its work area's height less the box's title, frame,
// margins and OK button (about five lines and 60 pixels more).
std::size_t linesOnScreen() {
    RECT work{0, 0, 800, 600};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(win32::window().handle, MONITOR_DEFAULTTOPRIMARY), &monitor))
        work = monitor.rcWork;
    int lineHeight = 16;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        if (HDC screen = GetDC(nullptr)) {
            if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) {
                HGDIOBJ before = SelectObject(screen, font);
                TEXTMETRICW text{};
                if (GetTextMetricsW(screen, &text)) lineHeight = text.tmHeight + text.tmExternalLeading;
                SelectObject(screen, before);
                DeleteObject(font);
            }
            ReleaseDC(nullptr, screen);
        }
    }
    if (lineHeight < 8) lineHeight = 8;
    const int room = (work.bottom - work.top) - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFIXEDFRAME) -
                     5 * lineHeight - 60;
    return room > 0 ? static_cast<std::size_t>(room / lineHeight) : 0;
}

void show(const std::wstring& text) {
    MessageBoxW(win32::window().handle, text.c_str(), L"Quillmere", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

} // namespace

namespace win32 {

bool standardErrorGoesNowhere() {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error == nullptr || error == INVALID_HANDLE_VALUE || GetFileType(error) == FILE_TYPE_UNKNOWN;
}

void noteProblem(const char* message) {
    if (!told) noted.push_back(message);
}

void tellCourseProblems() {
    if (told) return;
    told = true;
    std::vector<std::string> problems;
    problems.swap(noted);
    if (!standardErrorGoesNowhere()) return;
    const std::wstring folder = workingFolder();

    for (const std::string& message : problems) {
        if (!isNoCourse(message)) continue;
        std::wstring text = L"There is no course in the folder Quillmere was started in:\n" + folder + L"\n\n" +
                            wideFromShiftJis(message.c_str()) +
                            L"\n\nThe game reads spell.csv, unit.csv and its pictures from the folder that "
                            L"quillmere.exe is started in.";
        if (underTemporaryFolder(folder))
            text += L"\n\nThat is a temporary folder: quillmere.exe was opened inside the zip, without the "
                    L"course beside it. Extract the whole zip first, then start quillmere.exe in the folder "
                    L"it made.";
        show(text);
        return;
    }

    std::vector<std::wstring> errors;
    for (const std::string& message : problems)
        if (!isWarning(message)) errors.push_back(wideFromShiftJis(message.c_str()));
    if (errors.empty()) return;
    show(errorsBoxText(folder, errors, linesOnScreen()));
}

} // namespace win32
