// Shared by the platform tests: a started headless platform, frames made in
// memory, file helpers.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
// windows.h defines these as nothing.
#undef near
#undef far
#else
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace qmtest {

// The platform started headless at the given size, stopped afterwards.
class Platform : public ::testing::Test {
protected:
    void start(int width = kScreenWidth, int height = kScreenHeight) {
        headless::reset();
        SetScreenMode(width, height, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
    }
    void SetUp() override { start(); }
    void TearDown() override {
        EndPlatform();
        headless::reset();
    }
    // Every pixel of the framebuffer.
    static std::vector<std::uint32_t> snapshot() {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < headless::height(); ++y)
            for (int x = 0; x < headless::width(); ++x) all.push_back(headless::pixel(x, y));
        return all;
    }
    static int countNonZero() {
        int n = 0;
        for (int y = 0; y < headless::height(); ++y)
            for (int x = 0; x < headless::width(); ++x) n += headless::pixel(x, y) != 0;
        return n;
    }
};

// A frame made in memory, of one colour.
inline core::Framebuffer frameOf(int width, int height, std::uint32_t colour = 0) {
    core::Framebuffer frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return frame;
}

inline void put(core::Framebuffer& frame, int x, int y, std::uint32_t colour) {
    frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = colour;
}

// What a backend does with the result: copies the rectangles of the frame
// onto the screen it keeps.
inline void copyRects(const core::Framebuffer& frame, const std::vector<core::Rect>& rects, core::Framebuffer& screen) {
    for (const core::Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                screen.pixels[static_cast<std::size_t>(y) * frame.width + x] =
                    frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
}

inline std::string fixture(const std::string& name) {
    return std::string(QM_PLATFORM_FIXTURES) + "/" + name;
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The process's peak memory so far, in kilobytes.
inline long peakMemoryKb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// A page of memory followed by one that cannot be read: end() is the first
// byte past the readable page.
class GuardedPage {
public:
    GuardedPage() {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        size_ = info.dwPageSize;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, size_ * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ && !VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &old)) base_ = nullptr;
#else
        size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, size_ * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = map == MAP_FAILED ? nullptr : static_cast<char*>(map);
        if (base_ && mprotect(base_ + size_, size_, PROT_NONE) != 0) base_ = nullptr;
#endif
    }
    ~GuardedPage() {
        if (!base_) return;
#ifdef _WIN32
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, size_ * 2);
#endif
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;
    bool ready() const { return base_ != nullptr; }
    char* end() const { return base_ + size_; }

private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
};

inline int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// Each channel of a is within tolerance of b's.
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    return std::abs(red(a) - red(b)) <= tolerance && std::abs(green(a) - green(b)) <= tolerance &&
           std::abs(blue(a) - blue(b)) <= tolerance;
}

} // namespace qmtest
