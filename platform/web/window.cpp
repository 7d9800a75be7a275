// The window backend in a web browser: a 400 x 300 canvas on the page, the
// page's visibility and focus, the pointer (mouse and touch) and the pacing
// of the game's frames among the browser's animation frames.
//
// The browser calls the game: every animation frame the page asks stepAt
// whether a game frame is due, and runs one when it is (platform/web/entry.cpp).
// The frames are paced to absolute deadlines at 60 a second, so a display
// that refreshes faster does not speed the game up. While the page is hidden
// or its window is not focused no animation frame is asked for at all.
//
// Only the rows that a frame changed are put into the canvas
// (platform/shown_frame.h), and nothing when nothing changed. The canvas
// keeps the drawing area's own size; the page scales it by a whole number of
// device pixels, without smoothing (platform/web/backend.js).
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/frame_pacer.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/shown_frame.h"
#include "platform/web/page.h"

// The page's side (backend.js): 0 when the canvas can draw, -1 when not.
EM_JS(int, qm_page_open, (int width, int height), { return Module.quillmerePage.open(width, height); });
EM_JS(void, qm_page_close, (), { Module.quillmerePage.close(); });
EM_JS(void, qm_page_title, (const char* title), { Module.quillmerePage.title(UTF8ToString(title)); });
EM_JS(void, qm_page_place, (int scale, int left, int top), { Module.quillmerePage.place(scale, left, top); });
EM_JS(void, qm_page_put, (const void* rgba, int x, int y, int width, int height),
      { Module.quillmerePage.put(rgba, x, y, width, height); });
EM_JS(void, qm_page_wake, (), { Module.quillmerePage.wake(); });

namespace {

struct PageState {
    bool open = false;
    bool visible = true;
    bool focused = true;
    std::string shownTitle;

    bool pointerInside = false;
    int pointerX = 0;                      // device pixels of the stage
    int pointerY = 0;
    int buttons = 0;                       // the pointer's buttons now, bits as GetMouseButtons
    bool leftPressed = false;              // a left press arrived since the last frame
    bool leaveAfterFrame = false;          // a touch has ended: the pointer leaves once a frame has seen it

    int stageWidth = 0;                    // device pixels the picture may fill
    int stageHeight = 0;
    pacing::Placement placement;

    core::ShownFrame shown;
    bool repaint = true;
    std::vector<std::uint32_t> rgba;       // one rectangle's pixels, red first, as the page takes them

    pacing::FramePacer pacer;
    bool held = false;
    bool scheduled = false;
    std::int64_t frameTime = 0;            // ns: the animation frame of the game frame under way
    std::int64_t deadline = 0;             // ns: when the next game frame is due
};

PageState state;

bool mustHold() {
    if (core::settings().runWhileInactive) return false;
    return !state.visible || !state.focused;
}

void applyTitle() {
    const std::string& title = core::settings().title;
    if (title == state.shownTitle) return;
    state.shownTitle = title;
    qm_page_title(core::shiftJisToUtf8(title).c_str());
}

void place() {
    const core::Framebuffer& framebuffer = core::detail::canvas();
    state.placement =
        pacing::placeDrawingArea(framebuffer.width, framebuffer.height, state.stageWidth, state.stageHeight);
    qm_page_place(state.placement.scale, state.placement.left, state.placement.top);
}

// Copies a rectangle of the framebuffer (0x00RRGGBB) into the canvas's bytes
// (red, green, blue, opaque), its rows one after the other, and puts it on
// the canvas: the browser then converts only the rectangle's pixels.
void put(const core::Framebuffer& framebuffer, const core::Rect& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    std::uint32_t* to = state.rgba.data();
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint32_t* from =
            framebuffer.pixels.data() + static_cast<std::size_t>(y) * framebuffer.width + rect.left;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = from[x];
            // Little-endian bytes R, G, B, A.
            *to++ = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
        }
    }
    qm_page_put(state.rgba.data(), rect.left, rect.top, width, height);
}

// The whole picture after the canvas may have lost it (start, a new size, a
// hold), otherwise what changed since the last frame.
void showFramebuffer() {
    const core::Framebuffer& framebuffer = core::framebuffer();
    if (framebuffer.width <= 0 || framebuffer.height <= 0 ||
        framebuffer.pixels.size() < static_cast<std::size_t>(framebuffer.width) * framebuffer.height)
        return;
    state.rgba.resize(static_cast<std::size_t>(framebuffer.width) * framebuffer.height);
    if (state.repaint) {
        state.shown.invalidate();
        state.repaint = false;
    }
    for (const core::Rect& rect : state.shown.update(framebuffer)) put(framebuffer, rect);
}

} // namespace

// ---------------------------------------------------------------------------
// The page's calls, made by backend.js as things happen.

extern "C" {

// The stage, the part of the page the picture is centred in, in device pixels.
EMSCRIPTEN_KEEPALIVE void quillmereStage(int width, int height) {
    state.stageWidth = width;
    state.stageHeight = height;
    if (!state.open) return;
    place();
    state.repaint = true;
}

// The pointer over the stage, in device pixels from its top-left corner;
// inside 0 once it has left, 2 when a touch has ended there (it is over the
// stage until the next frame has seen it, then outside). buttons: the pointer's buttons as
// GetMouseButtons gives them; pressed 1 for a new press of the left button
// (a mouse's, or a touch).
EMSCRIPTEN_KEEPALIVE void quillmerePointer(int x, int y, int inside, int buttons, int pressed) {
    state.pointerX = x;
    state.pointerY = y;
    state.pointerInside = inside != 0;
    state.leaveAfterFrame = inside == 2;
    state.buttons = buttons;
    if (pressed) state.leftPressed = true;
}

// Whether the page is visible and its window focused.
EMSCRIPTEN_KEEPALIVE void quillmereActive(int visible, int focused) {
    const bool wasHeld = mustHold();
    state.visible = visible != 0;
    state.focused = focused != 0;
    if (state.open && wasHeld && !mustHold()) qm_page_wake();
}

} // extern "C"

namespace web {

Step stepAt(double milliseconds) {
    if (!state.open) return Step::Hold;
    if (mustHold()) {
        state.held = true;
        return Step::Hold;
    }
    const std::int64_t now = static_cast<std::int64_t>(milliseconds * 1e6);
    if (state.held) {
        // The time spent holding is no reason to hurry; the canvas is put
        // whole again.
        state.held = false;
        state.pacer.restart();
        state.repaint = true;
    } else if (state.scheduled && now < state.deadline - state.pacer.period() / 2) {
        // Animation frames come at the display's rate: a frame is run at
        // the first one within half a period of its deadline.
        return Step::Wait;
    }
    state.scheduled = true;
    state.frameTime = now;
    return Step::Run;
}

} // namespace web

// ---------------------------------------------------------------------------
// Life cycle

int InitPlatform() {
    if (state.open) return 0;
    // The page tells the stage's size, visibility and focus while it opens.
    state = PageState{};

    core::Settings& settings = core::settings();
    const int width = settings.width > 0 ? settings.width : 400;
    const int height = settings.height > 0 ? settings.height : 300;
    if (qm_page_open(width, height) != 0) return -1;
    state.open = true;
    core::startCore();
    state.pacer = pacing::FramePacer(settings.refreshRate);
    applyTitle();
    place();
    // The cleared drawing area, so the canvas never shows anything else.
    showFramebuffer();
    return 0;
}

int ProcessMessage() {
    if (!state.open) return -1;
    applyTitle();
    return 0;
}

int PresentFrame() {
    if (!state.open) return -1;
    showFramebuffer();
    state.leftPressed = false;
    if (state.leaveAfterFrame) state.pointerInside = state.leaveAfterFrame = false;
    state.deadline = state.pacer.deadlineAfter(state.frameTime);
    return 0;
}

int EndPlatform() {
    if (!state.open) return -1;
    qm_page_close();
    state.open = false;
    core::endCore();
    return 0;
}

// ---------------------------------------------------------------------------
// Problems: on standard error, which the page shows under the picture and
// in the browser's console.

int ReportProblem(const char* message) {
    if (message) core::writeProblemLine(message);
    return 0;
}

// ---------------------------------------------------------------------------
// Mouse

int GetMousePosition(int* x, int* y) {
    int areaX = -1;
    int areaY = -1;
    if (state.open && state.pointerInside)
        pacing::windowToArea(state.placement, state.pointerX, state.pointerY, &areaX, &areaY);
    if (x) *x = areaX;
    if (y) *y = areaY;
    return 0;
}

int GetMouseButtons() {
    if (!state.open) return 0;
    return (state.buttons & 7) | (state.leftPressed ? 1 : 0);
}
