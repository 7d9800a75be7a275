// What the files of the Win32 window backend share: the window's handles,
// the mouse buttons as messages leave them, and the calls between the
// window's making (window.cpp), its messages (messages.cpp), presentation
// (present.cpp), pacing (clock.cpp) and the player's messages
// (problems.cpp).
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

struct Window {
    HWND handle = nullptr;
    HDC dc = nullptr;                      // the class's own DC, kept
    bool classRegistered = false;
    bool trackingLeave = false;            // TrackMouseEvent asked for WM_MOUSELEAVE
    int buttons = 0;                       // bits as GetMouseButtons gives them
};
Window& window();

// The window procedure of the window's class.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The outer size of a window whose client area is width x height at this
// DPI, and the least the window may be resized to.
SIZE outerSize(int width, int height, UINT dpi);
SIZE smallestOuterSize(HWND window);

// The performance counter's frequency and a high-resolution waitable timer
// where Windows has one (else a 1 ms timer period): started with the window,
// stopped when it closes.
void startClock();
void stopClock();

// The text of a system error code, in the words of the system's language.
std::wstring errorText(DWORD error);
// Tells the player in a message box that the game cannot start because its
// window cannot be made, and why.
void tellCannotStart(const std::wstring& reason);

// Whether standard error goes nowhere, as when Explorer starts the game: no
// handle, or one of no known kind.
bool standardErrorGoesNowhere();
// Keeps a problem's message (Shift-JIS) of the start-up for the boxes below.
void noteProblem(const char* message);
// Once, at the first frame, when standard error goes nowhere: a box saying
// that there is no course in the working folder (spell.csv cannot be
// opened; with the advice to extract the zip when the folder is a temporary
// one), or else a box listing the course's errors; warnings alone and a
// good course show nothing (course_boxes.cpp).
void tellCourseProblems();

} // namespace win32
