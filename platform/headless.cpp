// The headless backend: the core's drawing with no window. Frames, mouse,
// focus and random numbers come from the test's script.
#include "platform/headless.h"

#include <png.h>

#include <cstdio>

#include "platform/core.h"
#include "platform/platform.h"

namespace {

// One shared state joins the test-side setters and getters to the platform operations at the end.
// InitPlatform starts the core and lets ProcessMessage continue; ProcessMessage runs the frame
// script with the number of frames presented so far, then decides whether the loop goes on, and
// PresentFrame advances that number. Pixel reads and the PNG writer take their data from the
// core's framebuffer.
constexpr int kMaxWaits = 100000;

struct State {
    // Negative means no limit; with 0 the first ProcessMessage already ends the loop, after one
    // script call.
    int frameLimit = -1;
    bool initFails = false;
    bool running = false;
    int mouseX = -1, mouseY = -1, buttons = 0;
    bool leftPressedThisFrame = false;
    bool focused = true;
    int heldCalls = 0;
    int framesPresented = 0;
    std::function<void(int)> frameScript;
    bool tracing = false;
    std::vector<headless::DrawCall> calls;
    std::vector<std::string> problems;
    bool echoProblems = false;
};

// Beyond this many, problems are no longer stored, though they are still echoed when echoing is
// on.
constexpr std::size_t kMaxProblemsKept = 1000;

State state;

} // namespace

namespace headless {

// Clears the script, the trace and the running flag too, so InitPlatform must succeed again before
// ProcessMessage returns 0. Only the echo choice survives.
void reset() {
    core::resetAll();
    bool echo = state.echoProblems;
    state = State{};
    state.echoProblems = echo;
}

void setFrameLimit(int frames) { state.frameLimit = frames; }
void setInitFails(bool fails) { state.initFails = fails; }

void setMouse(int x, int y, int buttons) {
    state.mouseX = x;
    state.mouseY = y;
    state.buttons = buttons;
    // Latches the press until the next PresentFrame: setting buttons 1 and then 0 within one frame
    // still reads as 1.
    if (buttons & 1) state.leftPressedThisFrame = true;
}

void setFocused(bool focused) { state.focused = focused; }
int heldCalls() { return state.heldCalls; }
void setFrameScript(std::function<void(int frame)> script) { state.frameScript = std::move(script); }
int framesPresented() { return state.framesPresented; }
void seedRandom(std::uint64_t seed) { core::seedRandom(seed); }
void scriptRandom(const std::vector<int>& values) { core::scriptRandom(values); }

int width() { return core::framebuffer().width; }
int height() { return core::framebuffer().height; }

// Outside the framebuffer the result is 0, the same value as a black pixel.
std::uint32_t pixel(int x, int y) {
    const core::Framebuffer& fb = core::framebuffer();
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
    return fb.pixels[static_cast<std::size_t>(y) * fb.width + x];
}

const std::uint32_t* pixels() {
    const core::Framebuffer& fb = core::framebuffer();
    return fb.pixels.empty() ? nullptr : fb.pixels.data();
}

namespace {

// libpng requires that an error handler never returns, so this jumps back to the setjmp in
// writePng.
void pngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWriteWarning(png_structp, png_const_charp) {}

// The row buffer belongs to the caller because a longjmp runs no destructors; a vector created
// here after setjmp could not be released properly.
bool writePng(std::FILE* f, const core::Framebuffer& fb, std::vector<png_byte>& row) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWriteWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in any libpng call below lands here with a nonzero value, and both structures are
    // freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    row.resize(static_cast<std::size_t>(fb.width) * 3);
    for (int y = 0; y < fb.height; ++y) {
        const std::uint32_t* src = fb.pixels.data() + static_cast<std::size_t>(y) * fb.width;
        for (int x = 0; x < fb.width; ++x) {
            // Each cast keeps the low 8 bits: 0x00123456 gives the bytes 0x12, 0x34, 0x56.
            row[x * 3] = static_cast<png_byte>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool saveFramebufferPng(const std::string& fileName) {
    const core::Framebuffer& fb = core::framebuffer();
    if (fb.pixels.empty()) return false;
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return false;
    std::vector<png_byte> row;
    bool ok = writePng(f, fb, row);
    // The file is closed even after a failed write, and a failing close counts as failure since
    // buffered bytes may be lost.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(fileName.c_str());
    return ok;
}

void enableTrace(bool on) {
    state.tracing = on;
    // The core records straight into state.calls; calls traced earlier stay there until clearTrace
    // or reset.
    core::setDrawTrace(on ? &state.calls : nullptr);
}

void clearTrace() { state.calls.clear(); }

const std::vector<std::string>& problems() { return state.problems; }
void echoProblems(bool on) { state.echoProblems = on; }
const std::vector<DrawCall>& trace() { return state.calls; }

} // namespace headless

// --- The backend's platform operations ----------------------------------------

int InitPlatform() {
    if (state.initFails) return -1;
    core::startCore();
    state.running = true;
    return 0;
}

int ProcessMessage() {
    if (!state.running) return -1;
    // The script also runs at the end, so that it sees the last frame.
    if (state.frameScript) state.frameScript(state.framesPresented);
    // With a limit of 3 and one present per pass, the script sees 0, 1, 2 and 3, and the fourth
    // call returns -1.
    if (state.frameLimit >= 0 && state.framesPresented >= state.frameLimit) return -1;
    int waits = 0;
    // While held, only the script can restore focus, so without one the loop ends at once, and
    // kMaxWaits bounds a script that never does. The frame number passed stays the same.
    while (!state.focused && !core::settings().runWhileInactive) {
        if (!state.frameScript || waits >= kMaxWaits) return -1;
        ++waits;
        ++state.heldCalls;
        state.frameScript(state.framesPresented);
    }
    return 0;
}

int PresentFrame() {
    ++state.framesPresented;
    // Only the latch ends here; a button still down remains in state.buttons.
    state.leftPressedThisFrame = false;
    return 0;
}

int EndPlatform() {
    core::endCore();
    state.running = false;
    return 0;
}

int ReportProblem(const char* message) {
    if (!message) return 0;
    if (state.problems.size() < kMaxProblemsKept) state.problems.emplace_back(message);
    if (state.echoProblems) core::writeProblemLine(message);
    return 0;
}

int GetMousePosition(int* x, int* y) {
    if (x) *x = state.mouseX;
    if (y) *y = state.mouseY;
    return 0;
}

int GetMouseButtons() {
    return state.buttons | (state.leftPressedThisFrame ? 1 : 0);
}
