// The window logic that every window backend shares (window/window.h): the
// window's state, the hold rule, the title, placement and the mouse, whole
// repaints or changed bands, the frame's pacing, and the start and end of
// the platform.
#include "platform/window/window.h"

#include <string>

#include "platform/core.h"
#include "platform/frame_rows.h"
#include "platform/platform.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/paused_sign.h"
#include "platform/window/placement.h"
#include "platform/window/variant.h"

namespace window {

namespace {

struct Shared {
    bool open = false;
    State events;
    std::string title;          // the Shift-JIS title the window carries
    // The picture last put on the screen and the size of the surface it
    // was put into.
    core::ShownFrame shown;
    Size shownClient;
    FramePacer pacer;
    // While the loop holds: the last frame with the sign over it, which the
    // window shows instead of the frame. The framebuffer is left alone.
    bool holding = false;
    core::Framebuffer heldPicture;
    // Until this time of the backend's clock a first left press is still
    // the one that went on from the hold (-1: none awaited).
    std::int64_t activationClickUntil = -1;
};

// How long after a hold's end the click that ended it may still arrive: a
// window manager that gives the focus on a press passes the press on after
// the focus, as a separate event that can come a frame or more later.
constexpr std::int64_t kActivationClickDelay = 250000000;

Shared shared;

} // namespace

State& state() { return shared.events; }

bool isOpen() { return shared.open; }

bool mustHold() {
    if (core::settings().runWhileInactive) return false;
    const State& events = shared.events;
    return !events.active || events.minimised || events.hidden;
}

void beginFrame() {
    // Presses since the last frame; the one before was seen by that frame.
    shared.events.leftPressed = false;
}

void holdBegan() {
    const core::Framebuffer& frame = core::writtenFramebuffer();
    shared.holding = true;
    shared.heldPicture = core::Framebuffer{};
    shared.heldPicture.width = frame.width;
    shared.heldPicture.height = frame.height;
    shared.heldPicture.pixels = frame.pixels;
    paintPausedSign(shared.heldPicture);
    shared.events.repaint = true;
}

void swallowActivatingClick() {
    State& events = shared.events;
    // A click made whole meanwhile is dropped; a button still down is held
    // back until its release.
    const bool pressed = events.leftPressed;
    events.leftSwallowed = (backend::buttonsDown() & 1) != 0;
    events.leftPressed = false;
    shared.activationClickUntil = pressed || events.leftSwallowed ? -1 : backend::now() + kActivationClickDelay;
}

void leftReleased() {
    State& events = shared.events;
    if (!events.leftSwallowed) return;
    events.leftSwallowed = false;
    events.leftPressed = false;
}

void dropLateActivatingClick() {
    if (shared.activationClickUntil < 0) return;
    State& events = shared.events;
    if (backend::now() >= shared.activationClickUntil) {
        shared.activationClickUntil = -1;
    } else if (events.leftPressed) {
        shared.activationClickUntil = -1;
        events.leftSwallowed = (backend::buttonsDown() & 1) != 0;
        events.leftPressed = false;
    }
}

void holdEnded() {
    shared.holding = false;
    shared.heldPicture = core::Framebuffer{};
    shared.events.repaint = true;
    shared.pacer.restart();
    variant::held();
}

void applyTitle() {
    const std::string& title = core::settings().title;
    if (title == shared.title) return;
    shared.title = title;
    backend::setTitle(title);
}

Placement placement() {
    const core::Framebuffer& frame = core::detail::unwrittenFramebuffer();
    const Size client = backend::clientSize();
    return placeDrawingArea(frame.width, frame.height, client.width, client.height);
}

namespace {

// The picture to show (the written framebuffer, or while holding the held
// picture), when there is one and a surface to show it on; nullptr
// otherwise.
const core::Framebuffer* showable(Size& client) {
    if (!shared.open) return nullptr;
    const core::Framebuffer& frame = shared.holding ? shared.heldPicture : core::writtenFramebuffer();
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height)
        return nullptr;
    if (!backend::readyToShow(frame)) return nullptr;
    client = backend::clientSize();
    // A minimised window has no surface to show anything on.
    if (client.width <= 0 || client.height <= 0) return nullptr;
    return &frame;
}

// Puts the picture whole; the next frame's bands are found against it
// unless it is the held picture (forget), after which the frame is put whole.
void putWhole(const core::Framebuffer& frame, Size client, bool forget) {
    shared.shown.invalidate();
    if (!forget) shared.shown.update(frame);
    backend::showWhole(frame, placeDrawingArea(frame.width, frame.height, client.width, client.height), client);
    shared.shownClient = client;
    shared.events.repaint = false;
}

} // namespace

void show() {
    Size client;
    const core::Framebuffer* frame = showable(client);
    if (!frame) return;
    if (shared.holding) {
        // The held picture is always put whole, and the shown frame is
        // forgotten: the frame after the hold is put whole too.
        putWhole(*frame, client, true);
        variant::heldShown(*frame);
        return;
    }
    if (shared.events.repaint || !shared.shown.valid() || client != shared.shownClient) {
        putWhole(*frame, client, false);
        return;
    }
    const std::vector<core::Rect>& bands = shared.shown.update(*frame);
    if (!bands.empty())
        backend::showBands(*frame, placeDrawingArea(frame->width, frame->height, client.width, client.height), bands);
}

void showWhole() {
    if (shared.holding) {
        show();
        return;
    }
    Size client;
    if (const core::Framebuffer* frame = showable(client)) putWhole(*frame, client, false);
}

std::int64_t frameShown(std::int64_t now) {
    variant::frameTimed(now);
    return shared.pacer.deadlineAfter(now);
}

bool frameDue(std::int64_t now) { return shared.pacer.due(now); }

} // namespace window

// --- The platform operations that every window backend shares --------------

int InitPlatform() {
    using namespace window;
    if (shared.open) return 0;
    shared = Shared{};
    const core::Settings& settings = core::settings();
    shared.title = settings.title;
    if (!backend::openWindow(settings)) return -1;
    shared.open = true;
    variant::windowOpen();
    core::startCore();
    shared.pacer = FramePacer(settings.refreshRate);
    backend::raiseWindow();
    variant::windowReady();
    return 0;
}

int EndPlatform() {
    using namespace window;
    variant::ending();
    if (!shared.open) return -1;
    backend::closeWindow();
    shared = Shared{};
    core::endCore();
    return 0;
}

int GetMousePosition(int* x, int* y) {
    using namespace window;
    int areaX = -1;
    int areaY = -1;
    if (shared.open && shared.events.pointerInside)
        windowToArea(placement(), shared.events.pointerX, shared.events.pointerY, &areaX, &areaY);
    if (x) *x = areaX;
    if (y) *y = areaY;
    return 0;
}

int GetMouseButtons() {
    using namespace window;
    if (!shared.open) return 0;
    const int buttons = backend::buttonsDown() | (shared.events.leftPressed ? 1 : 0);
    return shared.events.leftSwallowed ? buttons & ~1 : buttons;
}
