// The Win32 window's messages: the window procedure, which tells the shared
// window code (platform/window/window.h) what happened to the window, the
// message queue, and the mouse's buttons.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/backend.h"
#include "platform/window/window.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

// Posted to the window when a sent message ends the reason to hold: the
// hold waits in GetMessage, which handles sent messages (the activation's
// WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS) without returning, and returns
// only for a posted one. Without it the loop would go on holding, active
// again, until some input or paint happened to arrive: with the pointer
// outside the window, never.
constexpr UINT kWakeMessage = WM_APP + 1;

void wakeHold() { PostMessageW(win32::window().handle, kWakeMessage, 0, 0); }

// Any sign of activation counts, so that one message missed (wine's window
// managers differ in what they send) does not keep the loop held.
void becomeActive() {
    window::State& state = window::state();
    if (state.active) return;
    state.active = true;
    wakeHold();
}

void notePointer(LPARAM lParam) {
    window::State& state = window::state();
    win32::Window& w = win32::window();
    state.pointerX = static_cast<short>(LOWORD(lParam));
    state.pointerY = static_cast<short>(HIWORD(lParam));
    const window::Size client = window::backend::clientSize();
    state.pointerInside = state.pointerX >= 0 && state.pointerY >= 0 && state.pointerX < client.width &&
                          state.pointerY < client.height;
    if (!w.trackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, w.handle, 0};
        w.trackingLeave = TrackMouseEvent(&track) != 0;
    }
}

void buttonDown(int bit, LPARAM lParam) {
    win32::Window& w = win32::window();
    notePointer(lParam);
    if (w.buttons == 0) SetCapture(w.handle);   // so the release is seen outside too
    w.buttons |= bit;
    if (bit == 1) window::state().leftPressed = true;
}

void buttonUp(int bit, LPARAM lParam) {
    win32::Window& w = win32::window();
    notePointer(lParam);
    w.buttons &= ~bit;
    if (w.buttons == 0) ReleaseCapture();
    if (bit == 1) window::leftReleased();
}

void dispatch(const MSG& message) {
    if (message.message == WM_QUIT) {
        window::state().closed = true;
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

namespace win32 {

LRESULT CALLBACK windowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    window::State& state = window::state();
    switch (message) {
    case WM_CLOSE:
        // The frame in progress is completed; ProcessMessage then ends the loop.
        state.closed = true;
        return 0;
    case WM_QUERYENDSESSION:
        // Nothing is ever saved: the session may end whenever it likes.
        return TRUE;
    case WM_ENDSESSION:
        // The session ends (log off, shut down): the game ends now, as on a
        // SIGTERM elsewhere, before Windows ends the process itself.
        if (wParam != FALSE) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam != FALSE) {
            becomeActive();
        } else {
            state.active = false;
            window().buttons = 0;
            state.leftSwallowed = false;
        }
        return 0;
    case WM_ACTIVATE:
        // The program's only window: active, the program is.
        if (LOWORD(wParam) != WA_INACTIVE) becomeActive();
        break;
    case WM_SETFOCUS:
        becomeActive();
        break;
    case kWakeMessage:
        return 0;
    case WM_SIZE:
        if (state.minimised && wParam != SIZE_MINIMIZED) wakeHold();
        state.minimised = wParam == SIZE_MINIMIZED;
        state.repaint = true;
        InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case WM_GETMINMAXINFO: {
        // No smaller than the drawing area at scale 1.
        const SIZE least = smallestOuterSize(handle);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = least.cx;
        info->ptMinTrackSize.y = least.cy;
        return 0;
    }
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the size Windows proposes.
        const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                     proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;                           // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        window::showWhole();
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        notePointer(lParam);
        return 0;
    case WM_MOUSELEAVE:
        window().trackingLeave = false;
        state.pointerInside = false;
        return 0;
    case WM_LBUTTONDOWN: buttonDown(1, lParam); return 0;
    case WM_LBUTTONUP: buttonUp(1, lParam); return 0;
    case WM_RBUTTONDOWN: buttonDown(2, lParam); return 0;
    case WM_RBUTTONUP: buttonUp(2, lParam); return 0;
    case WM_MBUTTONDOWN: buttonDown(4, lParam); return 0;
    case WM_MBUTTONUP: buttonUp(4, lParam); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != handle) window().buttons = 0;
        return 0;
    default: break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

} // namespace win32

namespace window::backend {

void handleEvents() {
    // The first frame's: the start-up has read every file.
    win32::tellCourseProblems();
    MSG message;
    while (!state().closed && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) dispatch(message);
}

bool waitForEvent() {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return false;
    if (got == 0) {
        state().closed = true;
        return true;
    }
    dispatch(message);
    return true;
}

int buttonsDown() { return win32::window().buttons; }

} // namespace window::backend
