// The headless backend: the same drawing into the same framebuffer, no
// window. Frames, mouse, focus and random numbers are scripted, and the
// framebuffer can be read and saved. Used by the tests and the tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"

namespace headless {

// Back to the state before any platform call (also resets the scripts).
void reset();
// ProcessMessage returns -1 once this many frames have been presented
// (a negative limit: never).
void setFrameLimit(int frames);
// InitPlatform returns -1 (as with no display) while this is set.
void setInitFails(bool fails);
// Mouse state from now on: position in drawing-area pixels and button bits.
// Until set the pointer is outside the drawing area (-1, -1). As in the
// window, a left press made at any time during a frame (set and released
// again) reads as down until that frame is presented.
void setMouse(int x, int y, int buttons);
// Focus: while unfocused and SetRunWhileInactive(0) is in force,
// ProcessMessage holds as it would waiting for the window to be activated:
// each wait counts a held call (heldCalls) and runs the frame script again
// with the same frame number, until the script gives focus back. With no
// script, or after 100000 waits in one call, it returns -1 instead, so a
// test cannot hang.
void setFocused(bool focused);
int heldCalls();
// Called by ProcessMessage before each frame, with the number of frames
// presented so far: a test scripts mouse, focus or anything else per frame.
void setFrameScript(std::function<void(int frame)> script);
int framesPresented();
void seedRandom(std::uint64_t seed);
void scriptRandom(const std::vector<int>& values);

// The framebuffer: pixel (x, y) as 0x00RRGGBB.
int width();
int height();
std::uint32_t pixel(int x, int y);
const std::uint32_t* pixels();
// Writes the framebuffer as an RGB PNG; false when the file cannot be written.
bool saveFramebufferPng(const std::string& fileName);

// ReportProblem's messages since the last reset, Shift-JIS as the game gave
// them, oldest first (at most the first 1000 are kept). With echo on, each
// is also written to standard error as the window backends write it: the
// tools turn it on; tests and fuzz targets leave it off, the default. reset
// leaves the echo setting as it is.
const std::vector<std::string>& problems();
void echoProblems(bool on);

// A trace of the drawing calls (and of image loads and transparent-colour
// settings), for tests that check what was drawn or loaded rather than the
// pixels. Off until enabled; cleared by clearTrace and reset.
using DrawCall = core::DrawCall;
void enableTrace(bool on);
void clearTrace();
const std::vector<DrawCall>& trace();

} // namespace headless
