// The Win32 window's clocks and sleep: absolute deadlines of the performance
// counter, slept through on a high-resolution waitable timer, or, where
// Windows has none, with Sleep at a 1 ms timer period.
#include <windows.h>

#include <cstdint>

#include "platform/win32/backend.h"
#include "platform/window/window.h"

namespace {

// Missing from mingw's headers.
constexpr DWORD kCreateWaitableTimerHighResolution = 0x2;

struct Clock {
    LARGE_INTEGER frequency{};
    HANDLE timer = nullptr;                // high-resolution waitable timer, if any
    bool timerPeriodSet = false;           // timeBeginPeriod(1) in force (no timer)
};

Clock theClock;

} // namespace

namespace win32 {

void startClock() {
    QueryPerformanceFrequency(&theClock.frequency);
    theClock.timer =
        CreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution, TIMER_ALL_ACCESS);
    if (!theClock.timer) theClock.timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void stopClock() {
    if (theClock.timer) CloseHandle(theClock.timer);
    if (theClock.timerPeriodSet) timeEndPeriod(1);
    theClock.timer = nullptr;
    theClock.timerPeriodSet = false;
}

} // namespace win32

namespace window::backend {

std::int64_t now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Nanoseconds, without overflowing for centuries of uptime.
    const std::int64_t f = theClock.frequency.QuadPart;
    return now.QuadPart / f * 1000000000LL + now.QuadPart % f * 1000000000LL / f;
}

void sleepUntil(std::int64_t deadline) {
    const std::int64_t remaining = deadline - now();
    if (remaining <= 0) return;
    if (theClock.timer) {
        LARGE_INTEGER due;
        due.QuadPart = -(remaining / 100);         // relative, in 100 ns units
        if (SetWaitableTimer(theClock.timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(theClock.timer, INFINITE);
            return;
        }
    }
    // Whole milliseconds, rounded up: late by less than one, never early.
    Sleep(static_cast<DWORD>((remaining + 999999) / 1000000));
}

std::int64_t wallClock() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // 100 ns units since 1601 to nanoseconds since 1970.
    return static_cast<std::int64_t>(t.QuadPart - 116444736000000000ULL) * 100;
}

const char* pacingMethod() { return theClock.timer ? "high-resolution-timer" : "sleep-1ms-period"; }

} // namespace window::backend
