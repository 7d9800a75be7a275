// The frame loop's two operations for a window backend whose loop may
// block: ProcessMessage handles the window's events and holds while the
// window is inactive, PresentFrame shows the frame and sleeps until the
// next one is due.
#include "platform/platform.h"
#include "platform/window/variant.h"
#include "platform/window/window.h"

int ProcessMessage() {
    using namespace window;
    if (!isOpen()) return -1;
    beginFrame();
    backend::handleEvents();
    dropLateActivatingClick();
    State& events = state();
    if (!events.closed && mustHold()) {
        // Hold without using the processor until the window is active
        // again, showing the last frame under the paused sign, and putting
        // that back whenever the window system has lost it.
        holdBegan();
        show();
        while (!events.closed && mustHold()) {
            if (!backend::waitForEvent()) break;
            if (events.repaint) show();
        }
        // The events that came with the activation, a click on the window
        // among them, belong to the hold.
        backend::handleEvents();
        swallowActivatingClick();
        holdEnded();
    }
    if (events.closed) return -1;
    applyTitle();
    return 0;
}

int PresentFrame() {
    using namespace window;
    if (!isOpen()) return -1;
    show();
    variant::framePresented();
    const std::int64_t shown = backend::now();
    const std::int64_t deadline = frameShown(shown);
    if (deadline > shown) backend::sleepUntil(deadline);
    return 0;
}
