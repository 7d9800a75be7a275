// The balance tool's entry and names on Windows (tools/balance/output.h):
// wmain's wide arguments, as the game takes its own, given to the tool in
// UTF-8, and files and folders named in UTF-8 opened through the wide
// functions, never through the ANSI code page (in which a Japanese folder's
// name would not survive).
#include <windows.h>
#include <direct.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "tools/balance/output.h"

namespace balance {

std::FILE* openFile(const std::string& name, const char* mode) {
    return _wfopen(win32::wideFromUtf8(name).c_str(), win32::wideFromUtf8(mode).c_str());
}

bool enterFolder(const std::string& folder) { return _wchdir(win32::wideFromUtf8(folder).c_str()) == 0; }

std::string currentFolder() {
    wchar_t* here = _wgetcwd(nullptr, 0);
    if (!here) return std::string();
    std::string name = win32::utf8FromWide(here);
    std::free(here);
    return name;
}

} // namespace balance

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(win32::utf8FromWide(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    return balanceMain(argc, pointers.data());
}
