// The headless backend: the same drawing into the same framebuffer, no
// window. Frames, mouse, focus and random numbers are scripted, and the
// framebuffer can be read and saved. Used by the tests and the tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
void setMouse(int x, int y, int buttons);
// Focus: while unfocused and SetRunWhileInactive(0) is in force, the next
// ProcessMessage reports that it would block: it counts a held call
// (heldCalls) and returns -1 when focus is never given back (no script
// left), so a test cannot hang.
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

// A record of the drawing calls, for tests that check what was drawn rather
// than the pixels. Off until enabled; cleared by clearTrace and reset.
struct DrawCall {
    enum Kind { Rectangle, Image, ImagePart, Text, BlendMode } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // rectangle corners / destination
    int srcX = 0, srcY = 0;               // image part source
    Colour colour = 0;
    int image = -1;
    int flag = 0;                          // filled / transparent / blend mode
    int flag2 = 0;                         // mirror / blend parameter
    std::string text;                      // Shift-JIS bytes of a text call
};
void enableTrace(bool on);
void clearTrace();
const std::vector<DrawCall>& trace();

} // namespace headless
