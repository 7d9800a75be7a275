// The desktop tests' variant (window/variant.h), never the game: lets a
// test compare the window's pixels with the frame the game drew, and see
// what happens when the window cannot be made.
//
// Frames are asked for by a file: when "<F>.ask" exists, where F is the file
// that QUILLMERE_FRAME_FILE names, the frame PresentFrame has just shown is
// written to F as a binary PPM, the ".ask" file removed, and the loop stands
// still, drawing and showing nothing, until "<F>.go" appears (and is
// removed). Plain standard C files, so the same on the SDL and the Win32
// backend, whose tests use this variant (the web page's tests stop the
// page's program by a hook of their own: there sleepUntil does not sleep).
// The picture a held window shows (the last frame under the paused sign) is
// asked for by "<F>.held-ask" and written to "<F>.held" the next time the
// window is given it; the game is held then, and goes on holding.
//
// With QUILLMERE_REFUSE_WINDOW set, the Win32 backend is told not to make
// its window, and fails as it does when the system cannot make one; with
// QUILLMERE_REFUSE_FOREGROUND set, it shows its window without the
// foreground, as when Windows refuses it. The SDL backend asks neither.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame_rows.h"
#include "platform/window/variant.h"
#include "platform/window/window.h"

namespace {

bool fileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool writeFrame(const std::string& path, const core::Framebuffer& frame) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    std::vector<unsigned char> row(static_cast<std::size_t>(frame.width) * 3);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(pixel >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(pixel);
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) {
            std::fclose(file);
            return false;
        }
    }
    return std::fclose(file) == 0;
}

void pauseBriefly() { window::backend::sleepUntil(window::backend::now() + 5000000); }

} // namespace

namespace variant {

void windowOpen() {}
void windowReady() {}

void framePresented() {
    static const char* const path = std::getenv("QUILLMERE_FRAME_FILE");
    if (!path) return;
    const std::string frame = path;
    if (!fileExists(frame + ".ask")) return;
    window::backend::handOverShown();
    // Whole or not at all: the test waits for the frame's name to appear.
    const std::string partial = frame + ".part";
    if (!writeFrame(partial, core::writtenFramebuffer()) || std::rename(partial.c_str(), frame.c_str()) != 0) return;
    std::remove((frame + ".ask").c_str());
    while (!fileExists(frame + ".go")) pauseBriefly();
    std::remove((frame + ".go").c_str());
}

void heldShown(const core::Framebuffer& picture) {
    static const char* const path = std::getenv("QUILLMERE_FRAME_FILE");
    if (!path) return;
    const std::string held = std::string(path) + ".held";
    if (!fileExists(held + "-ask")) return;
    window::backend::handOverShown();
    const std::string partial = held + ".part";
    if (!writeFrame(partial, picture) || std::rename(partial.c_str(), held.c_str()) != 0) return;
    std::remove((held + "-ask").c_str());
}

void frameTimed(std::int64_t) {}
void held() {}
void ending() {}

bool refusesWindow() { return std::getenv("QUILLMERE_REFUSE_WINDOW") != nullptr; }
bool refusesForeground() { return std::getenv("QUILLMERE_REFUSE_FOREGROUND") != nullptr; }

} // namespace variant
