// The window on Win32: its class, its making at the monitor's scale, its
// title and its closing. The rest of the backend: messages.cpp (the window
// procedure and the message queue), present.cpp (GDI), clock.cpp (pacing),
// problems.cpp (what the player is told).
//
// The window's client area is the drawing area times the whole-number scale
// nearest the monitor's (per-monitor DPI aware), and can be resized as on
// Linux: the picture is scaled by the largest whole factor that fits and
// centred on black. Every text handed to Windows is converted from code page
// 932 and given to the W functions.
#include <windows.h>

#include <limits>
#include <string>

#include "platform/core.h"
#include "platform/win32/backend.h"
#include "platform/win32/wide_text.h"
#include "platform/window/variant.h"
#include "platform/window/window.h"

namespace {

const wchar_t* const kClassName = L"QuillmereWindow";
// A class never registered: the window the test variant must not make.
const wchar_t* const kNoClassName = L"QuillmereNoWindow";

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

win32::Window theWindow;

// --- DPI: the functions of newer Windows, looked up where they exist ---------

using SetDpiContextFn = BOOL(WINAPI*)(HANDLE);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <class Fn>
Fn user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

void becomeDpiAware() {
    // Per monitor (version 2) where Windows 10 has it, else the system DPI.
    if (auto setContext = user32Function<SetDpiContextFn>("SetProcessDpiAwarenessContext")) {
        if (setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
        if (setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) return;
    }
    SetProcessDPIAware();
}

UINT windowDpi(HWND window) {
    if (auto getDpi = user32Function<GetDpiForWindowFn>("GetDpiForWindow")) {
        UINT dpi = getDpi(window);
        if (dpi > 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void destroyWindow() {
    win32::Window& w = theWindow;
    if (w.dc) ReleaseDC(w.handle, w.dc);
    if (w.handle) DestroyWindow(w.handle);
    if (w.classRegistered) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    w = win32::Window{};
}

// The window cannot be made: the player is told why, and nothing is left.
bool cannotOpen(const wchar_t* step) {
    const DWORD error = GetLastError();
    destroyWindow();
    win32::tellCannotStart(std::wstring(step) + L": " + win32::errorText(error));
    return false;
}

} // namespace

namespace win32 {

Window& window() { return theWindow; }

SIZE outerSize(int width, int height, UINT dpi) {
    RECT rect{0, 0, width, height};
    if (auto adjust = user32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi"))
        adjust(&rect, kStyle, FALSE, kExStyle, dpi);
    else
        AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

SIZE smallestOuterSize(HWND window) {
    const core::Settings& settings = core::settings();
    return outerSize(settings.width, settings.height, windowDpi(window));
}

} // namespace win32

namespace window::backend {

bool openWindow(const core::Settings& settings) {
    theWindow = win32::Window{};
    becomeDpiAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = win32::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return cannotOpen(L"The window class could not be registered");
    theWindow.classRegistered = true;

    // Made hidden at scale 1, then sized for the DPI of the monitor it
    // landed on.
    const SIZE first = win32::outerSize(settings.width, settings.height, 96);
    theWindow.handle = CreateWindowExW(kExStyle, variant::refusesWindow() ? kNoClassName : kClassName,
                                       win32::wideFromShiftJis(settings.title.c_str()).c_str(), kStyle,
                                       CW_USEDEFAULT, CW_USEDEFAULT, first.cx, first.cy, nullptr, nullptr, instance,
                                       nullptr);
    if (!theWindow.handle) return cannotOpen(L"The window could not be made");
    theWindow.dc = GetDC(theWindow.handle);
    const UINT dpi = windowDpi(theWindow.handle);
    // The whole-number scale nearest the monitor's, however large.
    const int scale = window::scaleForDpi(dpi, std::numeric_limits<int>::max());
    const SIZE outer = win32::outerSize(settings.width * scale, settings.height * scale, dpi);
    SetWindowPos(theWindow.handle, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    win32::startClock();
    if (!settings.windowed) ShowWindow(theWindow.handle, SW_MAXIMIZE);
    return true;
}

void raiseWindow() {
    if (variant::refusesForeground()) {
        ShowWindow(theWindow.handle, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(theWindow.handle, SW_SHOW);
        SetForegroundWindow(theWindow.handle);
    }
    UpdateWindow(theWindow.handle);
    // Windows may refuse the foreground (its foreground lock, for a program
    // started while the user works in another): the window is then shown
    // inactive, and no message says so, since it never was active. Whether
    // it is, is read; any activation after this is told by its messages.
    state().active = GetForegroundWindow() == theWindow.handle;
}

void closeWindow() {
    win32::stopClock();
    destroyWindow();
}

void setTitle(const std::string& title) {
    SetWindowTextW(theWindow.handle, win32::wideFromShiftJis(title.c_str()).c_str());
}

Size clientSize() {
    RECT client{};
    GetClientRect(theWindow.handle, &client);
    return Size{client.right, client.bottom};
}

} // namespace window::backend
