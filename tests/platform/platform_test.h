// Shared by the platform tests: a started headless platform, file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/scratch_folder.h"

namespace qmtest {

// The platform started headless at the given size, stopped afterwards.
class Platform : public ::testing::Test {
protected:
    void start(int width = 400, int height = 300) {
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

// A fresh folder under /tmp, removed with the object.
using TempDir = ScratchFolder;

inline int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// Each channel of a is within tolerance of b's.
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    return std::abs(red(a) - red(b)) <= tolerance && std::abs(green(a) - green(b)) <= tolerance &&
           std::abs(blue(a) - blue(b)) <= tolerance;
}

} // namespace qmtest
