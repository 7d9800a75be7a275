// The course boxes' words (win32/box_text.h).
#include "platform/win32/box_text.h"

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

namespace {

// The most errors a box lists.
constexpr std::size_t kMostErrorsListed = 15;

// Needs shown to be at most errors.size(), since the loop indexes without a check; errorsBoxText
// sees to that.
std::wstring errorsText(const std::wstring& folder, const std::vector<std::wstring>& errors, std::size_t shown) {
    std::wstring text = L"The course in " + folder + L" has " + std::to_wstring(errors.size()) +
                        (errors.size() == 1 ? L" error" : L" errors") +
                        L"; the game goes on with what it could load.\n\n";
    for (std::size_t i = 0; i < shown; ++i) text += errors[i] + L"\n";
    if (errors.size() > shown)
        text += L"... and " + std::to_wstring(errors.size() - shown) + L" more: every line is in problems.txt as below.\n";
    text += L"\nTo keep every line in a file, start the game from a console in this folder:\n"
            L".\\quillmere.exe 2> problems.txt\n(README.txt tells how.)";
    return text;
}

} // namespace

bool folderIsUnder(const std::wstring& folder, const std::wstring& temporary) {
    // The length test also keeps the comparison below from reading past the folder's end.
    if (temporary.empty() || folder.size() < temporary.size()) return false;
    return CompareStringOrdinal(folder.c_str(), static_cast<int>(temporary.size()), temporary.c_str(),
                                static_cast<int>(temporary.size()), TRUE) == CSTR_EQUAL;
}

std::size_t boxLines(const std::wstring& text) {
    std::size_t lines = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', at);
        const std::size_t length = (end == std::wstring::npos ? text.size() : end) - at;
        // Rounded up: 80 characters take 2 lines, 81 take 3. An empty line would come to 0, yet it
        // fills one; so does the end after a final newline.
        lines += length == 0 ? 1 : (length + kBoxCharactersALine - 1) / kBoxCharactersALine;
        if (end == std::wstring::npos) return lines;
        at = end + 1;
    }
}

std::wstring errorsBoxText(const std::wstring& folder, const std::vector<std::wstring>& errors, std::size_t lines) {
    std::size_t shown = errors.size() < kMostErrorsListed ? errors.size() : kMostErrorsListed;
    while (shown > 1 && boxLines(errorsText(folder, errors, shown)) > lines) --shown;
    return errorsText(folder, errors, shown);
}

} // namespace win32
