// What the game's worker asks of the web backend (platform/web/window.cpp) at
// each of its animation frames (backend.js, through quillmereFrame in
// entry.cpp): whether this animation frame runs a game frame.
#pragma once

namespace web {

enum class Step {
    Hold,   // the page is hidden or not focused: ask for no more animation
            // frames until it is active again
    Wait,   // the next game frame is not due yet: skip this animation frame
    Run     // run one game frame now (ProcessMessage, the frame, PresentFrame)
};

// Called once per animation frame, with its time stamp in milliseconds.
Step stepAt(double milliseconds);

} // namespace web
