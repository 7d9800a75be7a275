// The window backend in a web browser: the window::backend calls of the shared
// window code (platform/window/window.h) on a 400 x 300 canvas of the page,
// the calls that pass on what the page tells it (the stage's size, the
// pointer, mouse and touch, visibility and focus), and the problems on
// standard error.
//
// The game runs in a worker of the page (packaging/web/worker/worker.js), which
// calls it: at every animation frame of the worker backend.js asks stepAt
// whether a game frame is due, and runs one when it is
// (platform/web/entry.cpp), so this backend has no loop that blocks and
// defines ProcessMessage and PresentFrame itself. The frames are paced to
// the shared pacer's deadlines at 60 a second, so a display that refreshes
// faster does not speed the game up. While the page is hidden or its window
// is not focused no animation frame is asked for at all.
//
// The canvas (an OffscreenCanvas in the worker) keeps the drawing area's own
// size; the page scales it by a whole number of device pixels, without
// smoothing, and centres it on the stage by the same rule as placement()
// (packaging/web/page/page.js). "Window pixels" here are the stage's device
// pixels, as the page tells them. A phone upright is the exception: there
// the picture fills the width, backend.js draws each pixel as a block of
// the page's table on a canvas of the device size, and the page tells a
// stage of the drawing area's size with the pointer already mapped to it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"
#include "platform/web/frame_step.h"
#include "platform/window/variant.h"
#include "platform/window/window.h"

// The worker's side of this backend (backend.js): 0 when the canvas can draw,
// -1 when not.
EM_JS(int, qm_worker_open, (int width, int height), { return Module['quillmereWorker'].open(width, height); });
EM_JS(void, qm_worker_close, (), { Module['quillmereWorker'].close(); });
EM_JS(void, qm_worker_title, (const char* title), { Module['quillmereWorker'].title(UTF8ToString(title)); });
EM_JS(void, qm_worker_put, (const void* rgba, int pictureWidth, int pictureHeight, int x, int y, int width, int height),
      { Module['quillmereWorker'].put(rgba, pictureWidth, pictureHeight, x, y, width, height); });
EM_JS(void, qm_worker_wake, (), { Module['quillmereWorker'].wake(); });

namespace {

// What the page has told this worker, and the picture it draws.
struct Worker {
    window::Size stage;                    // device pixels the picture may fill
    int buttons = 0;                       // the pointer's buttons now, bits as GetMouseButtons
    bool leaveAfterFrame = false;          // a touch has ended: the pointer leaves once a frame has seen it
    bool held = false;
    std::int64_t frameTime = 0;            // ns: the animation frame of the game frame under way
    std::vector<std::uint32_t> rgba;       // the picture as the canvas has it, red first, as the canvas takes it
};

Worker worker;

// Copies a rectangle of the framebuffer (0x00RRGGBB) into the canvas's copy
// of the picture (red, green, blue, opaque bytes), which keeps every other
// pixel as last put, and puts that rectangle of it on the canvas: backend.js
// reuses one view of the copy, and the browser converts only the
// rectangle's pixels.
void put(const core::Framebuffer& frame, const core::Rect& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    worker.rgba.resize(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * frame.width + rect.left;
        const std::uint32_t* from = frame.pixels.data() + row;
        std::uint32_t* to = worker.rgba.data() + row;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = from[x];
            // Little-endian bytes R, G, B, A.
            to[x] = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
        }
    }
    qm_worker_put(worker.rgba.data(), frame.width, frame.height, rect.left, rect.top, width, height);
}

} // namespace

// ---------------------------------------------------------------------------
// What the page tells, passed on by backend.js as it arrives.

extern "C" {

// The stage, the part of the page the picture is centred in, in device pixels.
EMSCRIPTEN_KEEPALIVE void quillmereStage(int width, int height) {
    worker.stage = window::Size{width, height};
}

// The pointer over the stage, in device pixels from its top-left corner;
// inside 0 once it has left, 2 when a touch has ended there (it is over the
// stage until the next frame has seen it, then outside). buttons: the
// pointer's buttons as GetMouseButtons gives them; pressed 1 for a new press
// of the left button (a mouse's, or a touch).
EMSCRIPTEN_KEEPALIVE void quillmerePointer(int x, int y, int inside, int buttons, int pressed) {
    window::State& events = window::state();
    events.pointerX = x;
    events.pointerY = y;
    events.pointerInside = inside != 0;
    worker.leaveAfterFrame = inside == 2;
    worker.buttons = buttons;
    if (pressed) events.leftPressed = true;
}

// Whether the page is visible and its window focused.
EMSCRIPTEN_KEEPALIVE void quillmereActive(int visible, int focused) {
    const bool wasHeld = window::mustHold();
    window::State& events = window::state();
    events.active = focused != 0;
    events.hidden = visible == 0;
    if (window::isOpen() && wasHeld && !window::mustHold()) qm_worker_wake();
}

} // extern "C"

namespace web {

Step stepAt(double milliseconds) {
    if (!window::isOpen()) return Step::Hold;
    if (window::mustHold()) {
        worker.held = true;
        return Step::Hold;
    }
    if (worker.held) {
        worker.held = false;
        window::holdEnded();
    }
    const std::int64_t now = static_cast<std::int64_t>(milliseconds * 1e6);
    if (!window::frameDue(now)) return Step::Wait;
    worker.frameTime = now;
    return Step::Run;
}

} // namespace web

// ---------------------------------------------------------------------------
// The window::backend calls of the shared window code.

namespace window::backend {

bool openWindow(const core::Settings& settings) {
    // The page says why when it cannot.
    if (qm_worker_open(settings.width, settings.height) != 0) return false;
    setTitle(settings.title);
    return true;
}

void raiseWindow() {
    // The page has told its visibility and focus while it opened.
    // The cleared drawing area, so the canvas never shows anything else.
    show();
}

void closeWindow() {
    qm_worker_close();
    worker = Worker{};
}

void setTitle(const std::string& title) { qm_worker_title(core::shiftJisToUtf8(title).c_str()); }

Size clientSize() { return worker.stage; }

// The page's events arrive between frames, through the calls above.
void handleEvents() {}
bool waitForEvent() { return false; }

bool readyToShow(const core::Framebuffer&) { return true; }

// The page places the canvas itself, by the same rule on the same stage.
void showWhole(const core::Framebuffer& frame, const Placement&, Size) {
    put(frame, core::Rect{0, 0, frame.width, frame.height});
}

void showBands(const core::Framebuffer& frame, const Placement&, const std::vector<core::Rect>& bands) {
    for (const core::Rect& band : bands) put(frame, band);
}

// The browser draws the canvas once the frame's callback has returned.
void handOverShown() {}

int buttonsDown() { return worker.buttons; }

// The clock of the animation frames' time stamps (performance.now).
std::int64_t now() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }
// Never asked: the browser's animation frames pace the game.
void sleepUntil(std::int64_t) {}
std::int64_t wallClock() { return static_cast<std::int64_t>(emscripten_date_now() * 1e6); }
const char* pacingMethod() { return "the browser's animation frames"; }

} // namespace window::backend

// ---------------------------------------------------------------------------
// The frame's two operations, for a frame called back by the browser.

int ProcessMessage() {
    if (!window::isOpen()) return -1;
    window::applyTitle();
    return 0;
}

int PresentFrame() {
    if (!window::isOpen()) return -1;
    window::show();
    variant::framePresented();
    window::frameShown(worker.frameTime);
    // Presses count from here on: they arrive between frames.
    window::beginFrame();
    if (worker.leaveAfterFrame) {
        window::state().pointerInside = false;
        worker.leaveAfterFrame = false;
    }
    return 0;
}

