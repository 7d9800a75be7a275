// The window backend on Win32: the life cycle, messages, the hold while
// inactive, mouse and the presentation of the framebuffer with its 60 Hz
// pacing.
//
// The framebuffer's 0x00RRGGBB pixels are, byte for byte, a top-down 32-bit
// DIB, so they are handed to SetDIBitsToDevice or StretchDIBits as they are:
// no copy, whole scales, nearest neighbour, and only the rows and columns
// that differ from the picture shown before (platform/shown_frame.h).
//
// The window's client area is the drawing area times the whole-number scale
// nearest the monitor's (per-monitor DPI aware), and can be resized as on
// Linux: the picture is scaled by the largest whole factor that fits and
// centred on black. Every text handed to Windows is converted from code page
// 932 and given to the W functions.
//
// Pacing: absolute deadlines of the performance counter, slept through on a
// high-resolution waitable timer, or, where Windows has none, with Sleep at
// a 1 ms timer period.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core.h"
#include "platform/frame_pacer.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/shown_frame.h"
#include "platform/win32/wide_text.h"
#ifdef QUILLMERE_FRAME_CHECK
#include "platform/frame_check.h"
#endif

#include <cstdio>

#ifdef QUILLMERE_FRAME_REPORT
#include <vector>
#endif

namespace {

// Missing from mingw's headers.
constexpr DWORD kCreateWaitableTimerHighResolution = 0x2;
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

const wchar_t* const kClassName = L"QuillmereWindow";

struct WindowState {
    HWND window = nullptr;
    HDC dc = nullptr;                      // the class's own DC, kept
    std::string shownTitle;                // the Shift-JIS title the window carries
    bool classRegistered = false;

    bool closed = false;
    bool active = false;
    bool minimised = false;

    bool pointerInside = false;
    bool trackingLeave = false;
    int pointerX = 0;                      // client pixels
    int pointerY = 0;
    int buttons = 0;                       // bits as GetMouseButtons gives them
    bool leftPressed = false;              // a left press arrived since the last frame

    // What the window shows: the picture last put there, the client size it
    // was put into, and whether the window has lost it since.
    core::ShownFrame shown;
    RECT shownClient{};
    bool repaint = true;

    HANDLE timer = nullptr;                // high-resolution waitable timer, if any
    bool timerPeriodSet = false;           // timeBeginPeriod(1) in force (no timer)
    LARGE_INTEGER frequency{};
    pacing::FramePacer pacer;
};

WindowState state;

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

// The whole-number scale nearest the display's scale factor (96 DPI is 1).
int scaleForDpi(UINT dpi) { return std::max(1, static_cast<int>((dpi + 48) / 96)); }

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

// The outer size of a window whose client area is width x height.
SIZE outerSize(int width, int height, UINT dpi) {
    RECT rect{0, 0, width, height};
    if (auto adjust = user32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi"))
        adjust(&rect, kStyle, FALSE, kExStyle, dpi);
    else
        AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// --- Presentation --------------------------------------------------------------

std::int64_t counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Nanoseconds, without overflowing for centuries of uptime.
    const std::int64_t f = state.frequency.QuadPart;
    return now.QuadPart / f * 1000000000LL + now.QuadPart % f * 1000000000LL / f;
}

pacing::Placement currentPlacement() {
    RECT client{};
    GetClientRect(state.window, &client);
    // Only the size: the mouse is read while a frame is being drawn, and
    // the drawing is written into the pixels when the frame is shown.
    const core::Framebuffer& fb = core::detail::canvas();
    return pacing::placeDrawingArea(fb.width, fb.height, client.right, client.bottom);
}

void fillBlack(HDC dc, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    RECT rect{left, top, right, bottom};
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Copies the part r of the framebuffer to its place in the window. The rows
// of r are handed over as a DIB of their own, whole, so that no source
// offset depends on how GDI counts the rows of a top-down DIB.
void showPart(HDC dc, const pacing::Placement& p, const core::Rect& r) {
    const core::Framebuffer& fb = core::framebuffer();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = fb.width;
    info.bmiHeader.biHeight = -height;        // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* rows = fb.pixels.data() + static_cast<std::size_t>(r.top) * fb.width;
    const int x = p.left + r.left * p.scale;
    const int y = p.top + r.top * p.scale;
    if (p.scale == 1) {
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), r.left, 0, 0,
                          static_cast<UINT>(height), rows, &info, DIB_RGB_COLORS);
    } else {
        // COLORONCOLOR drops and repeats pixels: nearest neighbour.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, x, y, width * p.scale, height * p.scale, r.left, 0, width, height, rows, &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
}

bool canShow(HDC dc) {
    const core::Framebuffer& fb = core::framebuffer();
    return dc && fb.width > 0 && fb.height > 0 &&
           fb.pixels.size() >= static_cast<std::size_t>(fb.width) * fb.height;
}

// The whole client area: bars of black around the picture where the window
// is larger than it, the picture itself scaled by a whole factor. Taken as
// the picture shown, so the next frame sends only what differs from it.
void showWhole(HDC dc) {
    if (!canShow(dc)) return;
    const core::Framebuffer& fb = core::framebuffer();
    RECT client{};
    GetClientRect(state.window, &client);
    const pacing::Placement p = pacing::placeDrawingArea(fb.width, fb.height, client.right, client.bottom);
    const int shownWidth = fb.width * p.scale;
    const int shownHeight = fb.height * p.scale;
    fillBlack(dc, 0, 0, client.right, p.top);
    fillBlack(dc, 0, p.top + shownHeight, client.right, client.bottom);
    fillBlack(dc, 0, p.top, p.left, p.top + shownHeight);
    fillBlack(dc, p.left + shownWidth, p.top, client.right, p.top + shownHeight);
    showPart(dc, p, core::Rect{0, 0, fb.width, fb.height});
    state.shown.invalidate();
    state.shown.update(fb);
    state.shownClient = client;
    state.repaint = false;
}

// A frame: only the parts that differ from the picture last shown, or the
// whole area when the window has lost it or changed its size.
void showFrame(HDC dc) {
    if (!canShow(dc)) return;
    RECT client{};
    GetClientRect(state.window, &client);
    if (state.repaint || !state.shown.valid() || client.right != state.shownClient.right ||
        client.bottom != state.shownClient.bottom) {
        showWhole(dc);
        return;
    }
    const core::Framebuffer& fb = core::framebuffer();
    const pacing::Placement p = pacing::placeDrawingArea(fb.width, fb.height, client.right, client.bottom);
    for (const core::Rect& r : state.shown.update(fb)) showPart(dc, p, r);
}

// Sleeps until the deadline of the performance counter (nanoseconds).
void sleepUntil(std::int64_t deadline) {
    const std::int64_t remaining = deadline - counterNow();
    if (remaining <= 0) return;
    if (state.timer) {
        LARGE_INTEGER due;
        due.QuadPart = -(remaining / 100);         // relative, in 100 ns units
        if (SetWaitableTimer(state.timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(state.timer, INFINITE);
            return;
        }
    }
    // Whole milliseconds, rounded up: late by less than one, never early.
    Sleep(static_cast<DWORD>((remaining + 999999) / 1000000));
}

void startPacing(int refreshRate) {
    QueryPerformanceFrequency(&state.frequency);
    state.pacer = pacing::FramePacer(refreshRate);
    state.timer = CreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution, TIMER_ALL_ACCESS);
    if (!state.timer) state.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void stopPacing() {
    if (state.timer) CloseHandle(state.timer);
    if (state.timerPeriodSet) timeEndPeriod(1);
    state.timer = nullptr;
    state.timerPeriodSet = false;
}

// --- Messages --------------------------------------------------------------------

bool mustHold() {
    if (core::settings().runWhileInactive) return false;
    return !state.active || state.minimised;
}

// Posted to the window when a sent message ends the reason to hold: the
// hold waits in GetMessage, which handles sent messages (the activation's
// WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS) without returning, and returns
// only for a posted one. Without it the loop would go on holding, active
// again, until some input or paint happened to arrive: with the pointer
// outside the window, never.
constexpr UINT kWakeMessage = WM_APP + 1;

void wakeHold() { PostMessageW(state.window, kWakeMessage, 0, 0); }

// Any sign of activation counts, so that one message missed (wine's window
// managers differ in what they send) does not keep the loop held.
void becomeActive() {
    if (state.active) return;
    state.active = true;
    wakeHold();
}

void notePointer(LPARAM lParam) {
    state.pointerX = static_cast<short>(LOWORD(lParam));
    state.pointerY = static_cast<short>(HIWORD(lParam));
    RECT client{};
    GetClientRect(state.window, &client);
    state.pointerInside = state.pointerX >= 0 && state.pointerY >= 0 && state.pointerX < client.right &&
                          state.pointerY < client.bottom;
    if (!state.trackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, state.window, 0};
        state.trackingLeave = TrackMouseEvent(&track) != 0;
    }
}

void buttonDown(int bit, LPARAM lParam) {
    notePointer(lParam);
    if (state.buttons == 0) SetCapture(state.window);   // so the release is seen outside too
    state.buttons |= bit;
    if (bit == 1) state.leftPressed = true;
}

void buttonUp(int bit, LPARAM lParam) {
    notePointer(lParam);
    state.buttons &= ~bit;
    if (state.buttons == 0) ReleaseCapture();
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The frame in progress is completed; ProcessMessage then ends the loop.
        state.closed = true;
        return 0;
    case WM_ACTIVATEAPP:
        if (wParam != FALSE) {
            becomeActive();
        } else {
            state.active = false;
            state.buttons = 0;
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
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETMINMAXINFO: {
        // No smaller than the drawing area at scale 1.
        const core::Framebuffer& fb = core::detail::canvas();
        if (fb.width > 0) {
            const SIZE least = outerSize(fb.width, fb.height, windowDpi(window));
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = least.cx;
            info->ptMinTrackSize.y = least.cy;
        }
        return 0;
    }
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the size Windows proposes.
        const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                     proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;                           // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        showWhole(state.dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        notePointer(lParam);
        return 0;
    case WM_MOUSELEAVE:
        state.trackingLeave = false;
        state.pointerInside = false;
        return 0;
    case WM_LBUTTONDOWN: buttonDown(1, lParam); return 0;
    case WM_LBUTTONUP: buttonUp(1, lParam); return 0;
    case WM_RBUTTONDOWN: buttonDown(2, lParam); return 0;
    case WM_RBUTTONUP: buttonUp(2, lParam); return 0;
    case WM_MBUTTONDOWN: buttonDown(4, lParam); return 0;
    case WM_MBUTTONUP: buttonUp(4, lParam); return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window) state.buttons = 0;
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void dispatch(const MSG& message) {
    if (message.message == WM_QUIT) {
        state.closed = true;
        return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void applyTitle() {
    const std::string& title = core::settings().title;
    if (title == state.shownTitle) return;
    state.shownTitle = title;
    SetWindowTextW(state.window, win32::wideFromShiftJis(title.c_str()).c_str());
}

void destroyWindow() {
    if (state.window) DestroyWindow(state.window);
    state.window = nullptr;
    if (state.classRegistered) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    state.classRegistered = false;
}

#ifdef QUILLMERE_FRAME_REPORT
// Built into the benchmark variant only: wall-clock times of the window
// open, the platform ready and the first frame, and every frame's time, as
// lines on stderr.
std::vector<std::int64_t> frameTimes;

void printWallClock(const char* label) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // 100 ns units since 1601 to seconds since 1970.
    const std::uint64_t unix100ns = t.QuadPart - 116444736000000000ULL;
    std::fprintf(stderr, "%s %llu.%09llu\n", label, static_cast<unsigned long long>(unix100ns / 10000000ULL),
                 static_cast<unsigned long long>(unix100ns % 10000000ULL * 100));
    std::fflush(stderr);
}
#endif

} // namespace

// ---------------------------------------------------------------------------
// Life cycle

int InitPlatform() {
    if (state.window) return 0;
    state = WindowState{};
    becomeDpiAware();

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return -1;
    state.classRegistered = true;

    core::Settings& settings = core::settings();
    const int width = settings.width > 0 ? settings.width : 400;
    const int height = settings.height > 0 ? settings.height : 300;
    state.shownTitle = settings.title;
    // Made hidden at scale 1, then sized for the DPI of the monitor it
    // landed on.
    const SIZE first = outerSize(width, height, 96);
    state.window = CreateWindowExW(kExStyle, kClassName, win32::wideFromShiftJis(settings.title.c_str()).c_str(),
                                   kStyle, CW_USEDEFAULT, CW_USEDEFAULT, first.cx, first.cy, nullptr, nullptr,
                                   instance, nullptr);
    if (!state.window) {
        destroyWindow();
        return -1;
    }
    state.dc = GetDC(state.window);
    core::startCore();
    const UINT dpi = windowDpi(state.window);
    const int scale = scaleForDpi(dpi);
    const SIZE outer = outerSize(width * scale, height * scale, dpi);
    SetWindowPos(state.window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    startPacing(settings.refreshRate);
    if (!settings.windowed) ShowWindow(state.window, SW_MAXIMIZE);
#ifdef QUILLMERE_FRAME_REPORT
    printWallClock("window-open-realtime");
#endif

    // A new window comes up active, as a freshly started program's window
    // does; WM_ACTIVATEAPP says otherwise if it is not.
    state.active = true;
    ShowWindow(state.window, SW_SHOW);
    SetForegroundWindow(state.window);
    UpdateWindow(state.window);
#ifdef QUILLMERE_FRAME_REPORT
    printWallClock("window-ready-realtime");
#endif
    return 0;
}

int ProcessMessage() {
    if (!state.window) return -1;

    // Presses since the last frame; the one before was seen by that frame.
    state.leftPressed = false;
    MSG message;
    while (!state.closed && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) dispatch(message);

    if (!state.closed && mustHold()) {
        // Hold in GetMessage, using no processor, until the window is
        // active again; WM_PAINT puts the last frame back meanwhile.
        while (!state.closed && mustHold()) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == -1) break;
            if (got == 0) {
                state.closed = true;
                break;
            }
            dispatch(message);
        }
        // The time spent holding is no reason to hurry the next frames.
        state.pacer.restart();
    }
    if (state.closed) return -1;
    applyTitle();
    return 0;
}

int PresentFrame() {
    if (!state.window) return -1;
    showFrame(state.dc);
    GdiFlush();
#ifdef QUILLMERE_FRAME_CHECK
    // Wine keeps the window's pixels on its side and sends them to the X
    // server when the thread looks at its messages and finds none waiting:
    // a look for a message number that none carries (so that messages
    // already waiting, as after an activation, do not count), then a moment
    // for the server.
    framecheck::serve(
        [] {
            MSG message;
            constexpr UINT kNoMessage = WM_APP + 0x3FFF;
            PeekMessageW(&message, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
            Sleep(50);
        },
        [] { Sleep(5); });
#endif
    const std::int64_t shown = counterNow();
    const std::int64_t deadline = state.pacer.deadlineAfter(shown);
#ifdef QUILLMERE_FRAME_REPORT
    if (frameTimes.empty()) printWallClock("first-frame-realtime");
    frameTimes.push_back(shown);
#endif
    if (deadline > shown) sleepUntil(deadline);
    return 0;
}

int EndPlatform() {
#ifdef QUILLMERE_FRAME_REPORT
    if (frameTimes.size() > 1) {
        const double seconds = static_cast<double>(frameTimes.back() - frameTimes.front()) / 1e9;
        std::fprintf(stderr, "frames %zu over %.3f s: %.2f fps\n", frameTimes.size(), seconds,
                     static_cast<double>(frameTimes.size() - 1) / seconds);
    }
    for (std::size_t i = 1; i < frameTimes.size(); ++i)
        std::fprintf(stderr, "frame-ns %lld\n", static_cast<long long>(frameTimes[i] - frameTimes[i - 1]));
    std::fprintf(stderr, "pacing %s\n", state.timer ? "high-resolution-timer" : "sleep-1ms-period");
    std::fflush(stderr);
#endif
    if (!state.window) return -1;
    stopPacing();
    if (state.dc) ReleaseDC(state.window, state.dc);
    state.dc = nullptr;
    destroyWindow();
    state = WindowState{};
    core::endCore();
    return 0;
}

// ---------------------------------------------------------------------------
// Problems: a GUI program has no console, so the line goes to the debugger's
// output (DebugView or a debugger shows it), and to standard error as well
// when the program was started with one (from a console with redirection,
// or under wine).

int ReportProblem(const char* message) {
    if (!message) return 0;
    const std::string line = core::problemLine(message) + "\n";
    const int length = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    if (length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &wide[0], length);
        OutputDebugStringW(wide.c_str());
    }
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Mouse

int GetMousePosition(int* x, int* y) {
    int areaX = -1;
    int areaY = -1;
    if (state.window && state.pointerInside)
        pacing::windowToArea(currentPlacement(), state.pointerX, state.pointerY, &areaX, &areaY);
    if (x) *x = areaX;
    if (y) *y = areaY;
    return 0;
}

int GetMouseButtons() {
    if (!state.window) return 0;
    return state.buttons | (state.leftPressed ? 1 : 0);
}
