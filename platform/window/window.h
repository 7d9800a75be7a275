// What every window backend does alike, and the calls (window::backend)
// through which it reaches each backend's own side.
//
// The shared window code (window.cpp) keeps the window's state, holds the
// loop while the window is inactive, gives the window the game's title,
// places the drawing area in the window and maps the mouse back, decides
// between a whole repaint and the changed bands, and paces the frames; it
// defines InitPlatform, EndPlatform and the mouse operations of platform.h.
// loop.cpp adds ProcessMessage and PresentFrame for a backend whose loop may
// block (sleep until the next frame, wait for an event); a backend that is
// called back once a frame instead leaves loop.cpp out and calls the pieces
// below from its call back. Each backend defines the functions of
// window::backend, and its event handling sets the fields of window::state().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/frame_rows.h"
#include "platform/window/placement.h"

namespace window {

// What the window system has said of the window, set by the backend's
// event handling.
struct State {
    bool closed = false;        // the user closed the window: the loop ends
    bool active = false;        // it is the active window, with the focus
    bool minimised = false;
    bool hidden = false;
    // The window system may have lost the picture (exposed, uncovered,
    // restored, resized): the next show puts all of it back.
    bool repaint = true;
    bool pointerInside = false;
    int pointerX = 0;           // window pixels
    int pointerY = 0;
    bool leftPressed = false;   // a left press arrived since the frame began
    // The left press that went on from a hold (the click that activated the
    // window) is the window's, not the game's: until the backend sees the
    // left button released, it counts as up.
    bool leftSwallowed = false;
};
State& state();

// --- The pieces, each callable alone --------------------------------------

// InitPlatform has made the window and EndPlatform not yet closed it.
bool isOpen();
// Whether the loop must hold now: the game asked not to run while inactive
// (SetRunWhileInactive(0)) and the window is inactive, minimised or hidden.
bool mustHold();
// A new frame's input: presses count from now on.
void beginFrame();
// The loop begins to hold: until holdEnded the window shows the last frame
// with the paused sign over it (window/paused_sign.h), the framebuffer
// untouched, and the next show puts that picture on the screen.
void holdBegan();
// After a hold, once the events that came with its end have been handled:
// a left press among them is the click that went on, and the game does not
// see it, nor the left button while it stays down (State::leftSwallowed).
void swallowActivatingClick();
// The backend saw the left button released: a click that went on from a
// hold is over, and the next left press is the game's again.
void leftReleased();
// At each frame's events after that: the first left press that comes soon
// after the hold's end (within a quarter of a second) is still that click,
// passed on late by a window manager that gave the window the focus first.
void dropLateActivatingClick();
// The loop has held: whatever happened to the window meanwhile, the next
// frame is shown whole, and the time spent holding is no reason to hurry
// the next frames.
void holdEnded();
// Gives the window the game's title when it differs from the one it has.
void applyTitle();
// Where the drawing area lands in the window now. Reads only the
// framebuffer's size: the mouse is read while a frame is being drawn, and
// the drawing is written into the pixels when the frame is shown.
Placement placement();
// Puts the framebuffer on the screen: all of the window when it may have
// lost its picture or has changed its size, else the bands of rows that
// differ from the picture shown before, and nothing when none does.
void show();
// Puts all of the framebuffer on the screen now, as the answer to a window
// system that asks for it (a Windows WM_PAINT).
void showWhole();
// The frame shown at now (nanoseconds of the backend's monotonic clock):
// the time the next frame is due, now or later.
std::int64_t frameShown(std::int64_t now);
// For a backend called back at the display's pace: whether a frame is due
// at now (window/frame_pacer.h).
bool frameDue(std::int64_t now);

// --- What each backend defines ---------------------------------------------

namespace backend {

// Makes the window, its drawing surface settings.width x settings.height
// times the system's own scale, with the title; false when no window can be
// made (the player is told why where nothing else would show it), and
// nothing is then left open.
bool openWindow(const core::Settings& settings);
// Shows the new window, in front where the system lets it, with the cleared
// drawing area in it, and sets state() as the system then says: a window
// kept from the foreground (Windows' foreground lock) is not active.
void raiseWindow();
void closeWindow();
// The title, Shift-JIS as the game gave it.
void setTitle(const std::string& title);
// The size of the window's drawing surface now.
Size clientSize();

// Handles every event waiting, without waiting.
void handleEvents();
// Waits for the next event and handles it; false when waiting failed.
bool waitForEvent();

// Readies the window's surface for the frame; false when nothing can be
// shown now. May set state().repaint, when the surface is a new one.
bool readyToShow(const core::Framebuffer& frame);
// The whole surface of size client: black around the drawing area, the
// frame at its placement.
void showWhole(const core::Framebuffer& frame, const Placement& placement, Size client);
// The rectangles of the frame, at their places.
void showBands(const core::Framebuffer& frame, const Placement& placement, const std::vector<core::Rect>& bands);
// Hands what was shown to the window system (for a test that then reads the
// window's pixels, until they are what was shown).
void handOverShown();

// The buttons held down now, as GetMouseButtons gives them.
int buttonsDown();

// Nanoseconds of a monotonic clock, and a sleep until such a time.
std::int64_t now();
void sleepUntil(std::int64_t deadline);
// Nanoseconds since 1970, for reports read beside other programs' times.
std::int64_t wallClock();
// How sleepUntil sleeps, in a word or two.
const char* pacingMethod();

} // namespace backend

} // namespace window
