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
#include "platform/win32/wide_text.h"

namespace {

// The messages of the start-up's problems, Shift-JIS as the game gave them.
std::vector<std::string> noted;
bool told = false;

// The most error lines a box lists; the rest are counted.
constexpr size_t kLinesInBox = 15;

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
    const std::wstring tempLong = longPath(temp);
    const std::wstring folderLong = longPath(folder.c_str());
    return folderLong.size() >= tempLong.size() &&
           _wcsnicmp(folderLong.c_str(), tempLong.c_str(), tempLong.size()) == 0;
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

    std::vector<std::string> errors;
    for (const std::string& message : problems)
        if (!isWarning(message)) errors.push_back(message);
    if (errors.empty()) return;
    std::wstring text = L"The course in " + folder + L" has " + std::to_wstring(errors.size()) +
                        (errors.size() == 1 ? L" error" : L" errors") +
                        L"; the game goes on with what it could load.\n\n";
    for (size_t i = 0; i < errors.size() && i < kLinesInBox; ++i)
        text += wideFromShiftJis(errors[i].c_str()) + L"\n";
    if (errors.size() > kLinesInBox) text += L"... and " + std::to_wstring(errors.size() - kLinesInBox) + L" more.\n";
    text += L"\nTo keep every line in a file, start the game from a console in this folder:\n"
            L".\\quillmere.exe 2> problems.txt\n(README.txt tells how.)";
    show(text);
}

} // namespace win32
