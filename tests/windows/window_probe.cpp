// A test helper run under wine beside the game, doing to the game's windows
// what Windows itself would:
//   window_probe message-box [--places]
//                               waits for the message box titled Quillmere,
//                               prints its text (UTF-8) and presses its OK;
//                               with --places, last a line "box WxH+X+Y ok
//                               WxH+X+Y work WxH+X+Y": the box's and its OK
//                               button's rectangles on the screen, and the
//                               screen's work area
//   window_probe end-session    sends the game's window WM_QUERYENDSESSION,
//                               prints the answer, then WM_ENDSESSION, and
//                               checks that the game ended handling it
//   window_probe size minimised|restored
//                               sends the game's window that WM_SIZE alone
//   window_probe no-message-box status 0 when no message box titled
//                               Quillmere is there now
//   window_probe temp-folder    prints the folder GetTempPathW gives (UTF-8)
//   window_probe start EXE      starts EXE in the working folder with no
//                               standard handles at all, as Explorer starts
//                               a program, and ends with its exit status
//   window_probe console CP EXE ARGS...
//                               runs EXE with ARGS (wide, as given) in a
//                               console of its own at code page CP, its
//                               standard output and error that console, then
//                               prints what the console's screen holds, line
//                               by line (UTF-8, trailing blanks cut), and
//                               ends with EXE's exit status
// Status 0 when the window was found (and, ending the session, the game
// agreed to end and ended), 1 otherwise.
#include "tools/balance/command_line_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Waits up to 20 s for a top-level window of this class and title.
HWND waitForWindow(const wchar_t* className, const wchar_t* title) {
    for (int i = 0; i < 400; ++i) {
        if (HWND found = FindWindowW(className, title)) return found;
        Sleep(50);
    }
    return nullptr;
}

void printWide(const wchar_t* text) {
    char utf8[32768] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    std::fflush(stdout);
}

void printRect(const char* name, const RECT& r) {
    std::printf("%s %ldx%ld%+ld%+ld", name, r.right - r.left, r.bottom - r.top, r.left, r.top);
}

int messageBox(bool places) {
    HWND box = waitForWindow(L"#32770", L"Quillmere");
    if (!box) {
        std::printf("no message box\n");
        return 1;
    }
    // A message box's text is its static control 0xFFFF.
    wchar_t text[8192] = {};
    GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(sizeof text / sizeof *text));
    printWide(text);
    if (places) {
        RECT boxRect{}, okRect{}, work{};
        GetWindowRect(box, &boxRect);
        if (HWND ok = GetDlgItem(box, IDOK)) GetWindowRect(ok, &okRect);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        printRect("box", boxRect);
        printRect(" ok", okRect);
        printRect(" work", work);
        std::printf("\n");
        std::fflush(stdout);
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

int endSession() {
    HWND game = waitForWindow(L"QuillmereWindow", nullptr);
    if (!game) {
        std::printf("no game window\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(game, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer)) {
        std::printf("WM_QUERYENDSESSION was not answered\n");
        return 1;
    }
    std::printf("WM_QUERYENDSESSION answered %d\n", static_cast<int>(answer));
    std::fflush(stdout);
    if (answer != TRUE) return 1;
    // The game ends while it handles WM_ENDSESSION: the call comes back
    // unanswered (not timed out) and the window is gone. An answer means the
    // handler returned, leaving the end for later.
    SetLastError(0);
    DWORD_PTR ended = 0;
    const LRESULT sent =
        SendMessageTimeoutW(game, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &ended);
    const DWORD error = GetLastError();
    if (sent) {
        std::printf("WM_ENDSESSION answered %d: the game did not end while handling it\n", static_cast<int>(ended));
        return 1;
    }
    if (error == ERROR_TIMEOUT) {
        std::printf("WM_ENDSESSION was not handled within 5 s\n");
        return 1;
    }
    for (int i = 0; i < 100 && IsWindow(game); ++i) Sleep(50);
    if (IsWindow(game)) {
        std::printf("WM_ENDSESSION came back unanswered (error %lu), but the window is still there\n",
                    static_cast<unsigned long>(error));
        return 1;
    }
    std::printf("WM_ENDSESSION ended the game while it handled it (error %lu)\n", static_cast<unsigned long>(error));
    return 0;
}

// Sends the game's window the WM_SIZE that Windows sends a window minimised
// or restored while it stays the active one (the program's only window, so
// that nothing else takes the activation): no activation message comes
// with it, and the game's hold has nothing else to end it.
int size(WPARAM kind) {
    HWND game = waitForWindow(L"QuillmereWindow", nullptr);
    if (!game) {
        std::printf("no game window\n");
        return 1;
    }
    RECT client{};
    GetClientRect(game, &client);
    const LPARAM sized = kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(client.right, client.bottom);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(game, WM_SIZE, kind, sized, SMTO_ABORTIFHUNG, 5000, &answer)) {
        std::printf("WM_SIZE was not answered\n");
        return 1;
    }
    return 0;
}

// Waits for a started process to end and gives its exit status.
int waitForExit(const PROCESS_INFORMATION& process) {
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int startWithoutHandles(const char* program) {
    wchar_t wide[MAX_PATH * 4] = {};
    MultiByteToWideChar(CP_UTF8, 0, program, -1, wide, sizeof wide / sizeof *wide);
    std::wstring line = L"\"" + std::wstring(wide) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Given, and all null: the program has no standard input, output or error.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(wide, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s: error %lu\n", program, GetLastError());
        return 1;
    }
    return waitForExit(process);
}

int inConsole() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 4) return 2;
    const UINT codePage = static_cast<UINT>(_wtoi(args[2]));
    // The probe's own output (the test's pipe), kept before the console
    // takes the standard handles.
    HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        std::printf("no console: error %lu\n", GetLastError());
        return 1;
    }
    SetConsoleOutputCP(codePage);
    SetConsoleCP(codePage);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherited, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return 1;
    // Wide enough that no line of the program's wraps.
    SetConsoleScreenBufferSize(screen, COORD{500, 2000});
    std::wstring line;
    for (int i = 3; i < count; ++i) balance::appendArgument(line, args[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(args[3], &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start the program: error %lu\n", GetLastError());
        return 1;
    }
    const int status = waitForExit(process);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    std::string text;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, &row[0], static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        row.resize(read);
        while (!row.empty() && row.back() == L' ') row.pop_back();
        if (y == info.dwCursorPosition.Y && row.empty()) break;
        char utf8[8192] = {};
        WideCharToMultiByte(CP_UTF8, 0, row.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        text += utf8;
        text += '\n';
    }
    DWORD written = 0;
    WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "console") == 0) return inConsole();
    if (argc == 2 && std::strcmp(argv[1], "no-message-box") == 0)
        return FindWindowW(L"#32770", L"Quillmere") ? 1 : 0;
    if (argc == 2 && std::strcmp(argv[1], "temp-folder") == 0) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        printWide(temp);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) return startWithoutHandles(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "message-box") == 0) return messageBox(false);
    if (argc == 3 && std::strcmp(argv[1], "message-box") == 0 && std::strcmp(argv[2], "--places") == 0)
        return messageBox(true);
    if (argc == 2 && std::strcmp(argv[1], "end-session") == 0) return endSession();
    if (argc == 3 && std::strcmp(argv[1], "size") == 0 && std::strcmp(argv[2], "minimised") == 0)
        return size(SIZE_MINIMIZED);
    if (argc == 3 && std::strcmp(argv[1], "size") == 0 && std::strcmp(argv[2], "restored") == 0)
        return size(SIZE_RESTORED);
    std::fprintf(stderr, "usage: window_probe message-box|end-session|size minimised|size restored|no-message-box|temp-folder|start EXE|console CP EXE ARGS...\n");
    return 2;
}
