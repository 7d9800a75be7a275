// Child processes on Windows: CreateProcessW of this program's own file, an
// anonymous pipe each, read as data arrives (PeekNamedPipe: anonymous pipes
// cannot be waited on).
#include "tools/balance/children.h"

#include "platform/win32/wide_text.h"
#include "tools/balance/command_line_win32.h"

#include <windows.h>

namespace balance {

namespace {

std::string lastError(const char* what) { return std::string(what) + ": error " + std::to_string(GetLastError()); }

} // namespace

long long processorCount() {
    // Windows counts the processors of the current processor group here, so a machine with several
    // groups reports fewer than it has.
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

bool runChildren(const std::vector<std::vector<std::string>>& commandLines,
                 const std::function<void(size_t, const char*, size_t)>& onOutput, std::string& why) {
    wchar_t self[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, self, sizeof self / sizeof *self);
    // A path that does not fit is cut and returns the full buffer size, so a length equal to the
    // size is a failure too.
    if (length == 0 || length >= sizeof self / sizeof *self) {
        why = lastError("cannot find this program");
        return false;
    }

    std::vector<HANDLE> pipes;
    std::vector<HANDLE> children;
    bool ok = true;
    for (const std::vector<std::string>& args : commandLines) {
        // Both ends start out inheritable, since one call makes them with the same attributes; the
        // child needs only the write end, so the read end is taken back below.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 16)) {
            why = lastError("CreatePipe");
            ok = false;
            break;
        }
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        std::wstring line;
        appendArgument(line, self);
        for (const std::string& arg : args) appendArgument(line, win32::wideFromUtf8(arg));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command line, hence the string's own mutable buffer.
        // Handle inheritance has to be on for the child to receive the three standard handles.
        BOOL started = CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                      &process);
        // Closed before the next child starts, so that none inherits another's
        // end and each pipe ends with its own child.
        CloseHandle(writeEnd);
        // A failed start ends only the launching: children already running are still read to their
        // end and waited for below.
        if (!started) {
            CloseHandle(readEnd);
            why = lastError("cannot start a worker");
            ok = false;
            break;
        }
        CloseHandle(process.hThread);
        // Both lists grow together and the loop stops at the first failure, so index c is the
        // child's position in commandLines.
        pipes.push_back(readEnd);
        children.push_back(process.hProcess);
    }

    std::vector<bool> open(pipes.size(), true);
    size_t openCount = pipes.size();
    // Every pipe is drained before any child is waited for, because a child whose pipe is full
    // blocks in its write and would never exit.
    while (openCount > 0) {
        bool any = false;
        for (size_t c = 0; c < pipes.size(); ++c) {
            if (!open[c]) continue;
            DWORD available = 0;
            if (!PeekNamedPipe(pipes[c], nullptr, 0, nullptr, &available, nullptr)) {
                // ERROR_BROKEN_PIPE: the child has ended and all it wrote is read.
                open[c] = false;
                --openCount;
                continue;
            }
            if (available == 0) continue;
            char buffer[4096];
            DWORD n = 0;
            // Asking for no more than is available keeps the read from blocking the other pipes.
            // With 10000 bytes waiting, onOutput gets 4096, 4096 and 1808 over three passes, so a
            // piece may end in the middle of a line.
            if (!ReadFile(pipes[c], buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr) ||
                n == 0) {
                open[c] = false;
                --openCount;
                continue;
            }
            any = true;
            onOutput(c, buffer, n);
        }
        if (!any && openCount > 0) Sleep(2);
    }
    for (HANDLE pipe : pipes) CloseHandle(pipe);
    for (HANDLE child : children) {
        WaitForSingleObject(child, INFINITE);
        // Stays 1 if the exit code cannot be read, which then counts as a failure.
        DWORD status = 1;
        GetExitCodeProcess(child, &status);
        CloseHandle(child);
        // The first reason is kept, while the loop goes on to close the remaining handles.
        if (ok && status != 0) {
            why = "a worker process failed";
            ok = false;
        }
    }
    return ok;
}

} // namespace balance
