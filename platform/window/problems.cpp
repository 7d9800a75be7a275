// Problems on standard error, for a window backend whose problems go
// nowhere else: a desktop session's log or the terminal that started the
// game shows them (SDL), the page shows them under the picture and in the
// browser's console (web). Win32 writes its own (win32/problems.cpp), the
// headless backend keeps them for the tests.
#include "platform/core.h"
#include "platform/platform.h"

int ReportProblem(const char* message) {
    if (message) core::writeProblemLine(message);
    return 0;
}
