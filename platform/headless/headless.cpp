// The headless backend: the core's drawing with no window. Frames, mouse,
// focus and random numbers come from the test's script.
#include "platform/headless/headless.h"

#include <cstdio>

#include "platform/core.h"
#include "platform/frame_rows.h"
#include "platform/headless/png_writer.h"
#include "platform/platform.h"

namespace {

// Bounds the focus loop of a single ProcessMessage call. The counter is local, so the next call
// starts again from zero.
constexpr int kMaxWaits = 100000;

// Everything the scripts set and the backend counts sits in one value, so that reset can restore
// the defaults by assigning a fresh State. A field added here is reset with the rest unless reset
// saves it first.
struct State {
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

// Later messages are left out of the list but are still echoed when echo is on.
constexpr std::size_t kMaxProblemsKept = 1000;

State state;

} // namespace

namespace headless {

void reset() {
    core::resetAll();
    bool echo = state.echoProblems;
    // Assigned in place, so the address of state.calls that enableTrace hands to the core still
    // names a live vector, now empty.
    state = State{};
    state.echoProblems = echo;
}

void setFrameLimit(int frames) { state.frameLimit = frames; }
void setInitFails(bool fails) { state.initFails = fails; }

void setMouse(int x, int y, int buttons) {
    state.mouseX = x;
    state.mouseY = y;
    state.buttons = buttons;
    // Only ever sets the flag: a release later in the same frame must not wipe out the press.
    // PresentFrame clears it.
    if (buttons & 1) state.leftPressedThisFrame = true;
}

void setFocused(bool focused) { state.focused = focused; }
int heldCalls() { return state.heldCalls; }
void setFrameScript(std::function<void(int frame)> script) { state.frameScript = std::move(script); }
int framesPresented() { return state.framesPresented; }
void seedRandom(std::uint64_t seed) { core::seedRandom(seed); }
void scriptRandom(const std::vector<int>& values) { core::scriptRandom(values); }

// Only the size is read here, so the unwritten framebuffer will do; the functions that read pixels
// go through writtenFramebuffer.
int width() { return core::detail::unwrittenFramebuffer().width; }
int height() { return core::detail::unwrittenFramebuffer().height; }

std::uint32_t pixel(int x, int y) {
    const core::Framebuffer& fb = core::writtenFramebuffer();
    // Outside the framebuffer the result is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return 0;
    return fb.pixels[static_cast<std::size_t>(y) * fb.width + x];
}

const std::uint32_t* pixels() {
    const core::Framebuffer& fb = core::writtenFramebuffer();
    return fb.pixels.empty() ? nullptr : fb.pixels.data();
}

bool saveFramebufferPng(const std::string& fileName) {
    const core::Framebuffer& fb = core::writtenFramebuffer();
    if (fb.pixels.empty()) return false;
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return false;
    const std::vector<unsigned char> bytes = core::detail::encodePng(fb.width, fb.height, fb.pixels.data());
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts because buffered bytes may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(fileName.c_str());
    return ok;
}

void enableTrace(bool on) {
    state.tracing = on;
    // Turning the trace off detaches the list without emptying it, so the calls recorded so far
    // can still be read.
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
    // Before InitPlatform and after EndPlatform the frame script is not run.
    if (!state.running) return -1;
    // The script also runs at the end, so that it sees the last frame.
    if (state.frameScript) state.frameScript(state.framesPresented);
    // With a limit of 3, the calls made after 0, 1 and 2 presented frames pass and the one after
    // the third returns -1. As the script has already run, a limit it sets takes effect in this
    // same call.
    if (state.frameLimit >= 0 && state.framesPresented >= state.frameLimit) return -1;
    int waits = 0;
    // Both conditions are read again on each pass, since the script may change either of them.
    while (!state.focused && !core::settings().runWhileInactive) {
        // Without a script nothing in this loop could give focus back, so it returns before
        // counting a held call.
        if (!state.frameScript || waits >= kMaxWaits) return -1;
        ++waits;
        ++state.heldCalls;
        state.frameScript(state.framesPresented);
    }
    return 0;
}

int PresentFrame() {
    // The pixels of the frame, as a window would show them.
    core::detail::writeOut();
    ++state.framesPresented;
    // Ends only the remembered press; a button still held stays in state.buttons and reads as down
    // in the next frame too.
    state.leftPressedThisFrame = false;
    return 0;
}

// Leaves the frame count, limit and scripts as they are; reset is what clears them.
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
    // A press and release within one frame leaves buttons at 0, and 0 | 1 still reports the left
    // button. With the right button (2) held as well the result is 3.
    return state.buttons | (state.leftPressedThisFrame ? 1 : 0);
}
