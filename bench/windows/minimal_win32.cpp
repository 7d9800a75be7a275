// The yardstick for the Windows build's CPU cost: the least a Win32 program
// can do to show a 400 x 300 picture at 60 frames a second the way the
// game's window backend does it. Each frame it handles its messages, clears
// a 32-bit buffer, shows it with SetDIBitsToDevice and sleeps to the next
// absolute 1/60 s deadline (a high-resolution waitable timer, or Sleep at a
// 1 ms timer period where there is none). It ends when its window is
// closed, and prints on stderr the wall-clock time of its first frame and
// then every frame's interval, as the game's frame-report build does.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
bool closed = false;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        closed = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::int64_t nowNs(LARGE_INTEGER frequency) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency.QuadPart * 1000000000LL +
           now.QuadPart % frequency.QuadPart * 1000000000LL / frequency.QuadPart;
}

void printWallClock(const char* label) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    const std::uint64_t unix100ns = t.QuadPart - 116444736000000000ULL;
    std::fprintf(stderr, "%s %llu.%09llu\n", label, static_cast<unsigned long long>(unix100ns / 10000000ULL),
                 static_cast<unsigned long long>(unix100ns % 10000000ULL * 100));
    std::fflush(stderr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"MinimalWindow";
    if (!RegisterClassExW(&windowClass)) return 1;
    RECT rect{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, L"MinimalWindow", L"minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    HDC dc = GetDC(window);

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x2, TIMER_ALL_ACCESS);
    if (!timer) timeBeginPeriod(1);

    std::vector<std::int64_t> shown;
    const std::int64_t start = nowNs(frequency);
    std::int64_t frame = 0;
    while (!closed) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (closed) break;
        std::fill(pixels.begin(), pixels.end(), 0u);
        SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
        GdiFlush();
        const std::int64_t now = nowNs(frequency);
        if (shown.empty()) printWallClock("first-frame-realtime");
        shown.push_back(now);
        ++frame;
        const std::int64_t remaining = start + frame * 1000000000LL / 60 - nowNs(frequency);
        if (remaining > 0) {
            LARGE_INTEGER due;
            due.QuadPart = -(remaining / 100);
            if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
                WaitForSingleObject(timer, INFINITE);
            else
                Sleep(static_cast<DWORD>((remaining + 999999) / 1000000));
        }
    }
    if (shown.size() > 1) {
        const double seconds = static_cast<double>(shown.back() - shown.front()) / 1e9;
        std::fprintf(stderr, "frames %zu over %.3f s: %.2f fps\n", shown.size(), seconds,
                     static_cast<double>(shown.size() - 1) / seconds);
    }
    for (std::size_t i = 1; i < shown.size(); ++i)
        std::fprintf(stderr, "frame-ns %lld\n", static_cast<long long>(shown[i] - shown[i - 1]));
    if (timer)
        CloseHandle(timer);
    else
        timeEndPeriod(1);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return 0;
}
