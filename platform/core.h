// Shared inside the platform layer: the settings made before InitPlatform,
// the start and end of the framebuffer (platform/frame_rows.h), and the
// random source. The drawing, image and text code is common to every
// backend; a backend (a window's or the headless one) provides the life
// cycle, presentation and the mouse. The game never includes this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/frame_rows.h"
#include "platform/platform.h"

namespace core {

// Settings collected before InitPlatform.
struct Settings {
    bool windowed = true;
    std::string title;              // Shift-JIS bytes, as the game gave them
    bool logFile = false;
    bool runWhileInactive = true;
    int width = kScreenWidth;
    int height = kScreenHeight;
    int colourBits = 32;
    int refreshRate = 60;
    int textSize = 10;
    int textThickness = 3;
    int drawTarget = -2;            // -2: the back buffer, the only target
};
Settings& settings();

// Allocates the framebuffer at the configured size (cleared to black) and
// seeds the random source from the clock. Called by each backend's
// InitPlatform once its own start has succeeded.
void startCore();
// Frees every image and the framebuffer; back to the state before startCore.
void endCore();
// Back to the state before any call: settings, images, transparent colour,
// blend mode, random script. Used by tests and tools between runs.
void resetAll();

// The random source. A seed given here is kept: startCore seeds with it
// instead of the clock until resetAll.
void seedRandom(std::uint64_t seed);
// Values that RandomUpTo returns, in order, before it draws from the
// generator again (each clamped to 0..n of the call that takes it).
void scriptRandom(const std::vector<int>& values);

// Converts Shift-JIS text to UTF-8 (for window titles and tools), character
// by character through the compiled-in code page 932 table. Bytes that are
// not valid code page 932 come out as \xNN.
// With escapeControls, control bytes (0x00-0x1F, 0x7F) come out as \xNN too,
// so the text cannot break a line- or tab-separated listing.
std::string shiftJisToUtf8(const std::string& text, bool escapeControls = false);

// The size of a loaded image in pixels; false (sizes untouched) for a
// handle that holds no image. For tools that check what was loaded.
bool imageSize(ImageHandle image, int* width, int* height);
// The pixels of a loaded image, 0xAARRGGBB row by row (alpha 0 where
// transparent), imageSize's width x height of them; nullptr for a handle
// that holds no image. For tools and tests that compare what was decoded.
const std::uint32_t* imagePixels(ImageHandle image);

// Writes UTF-8 text to a C stream: to a Windows console as its characters
// (WriteConsoleW, whatever the console's code page), to anything else (a
// file, a pipe, a Linux terminal) as the bytes they are. Defined by each
// system (posix/system.cpp, win32/system.cpp).
void writeText(std::FILE* stream, const std::string& text);

// The line that ReportProblem writes for a message: "quillmere: in DIR: "
// and the message in UTF-8, DIR being the working directory. Control bytes
// are escaped as \xNN, so the line stays one line. No line break at the end.
std::string problemLine(const char* message);
// Writes problemLine(message) and a line break to standard error: the
// ReportProblem of the SDL and web backends (window/problems.cpp), and the
// headless backend's when it echoes.
void writeProblemLine(const char* message);

// Writes Shift-JIS text straight into the pixels of fb, which need not be
// the platform's framebuffer, in the one font with each of its pixels made
// scale x scale: for pictures that the platform shows beside the game's
// frames (the sign of a held window). Not traced, not recorded.
void drawTextOnto(Framebuffer& fb, int x, int y, const std::string& text, Colour colour, int scale);

// One traced drawing call, image load or transparent-colour setting,
// with its arguments.
struct DrawCall {
    // Load: text the file name, flag the storage, image the handle given.
    // TransparentColour: colour the colour set.
    enum Kind { Rectangle, Image, ImagePart, Text, BlendMode, Load, TransparentColour };
    Kind kind = Rectangle;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // rectangle corners / destination;
                                          // an image part's width and height
    int srcX = 0, srcY = 0;               // image part source
    Colour colour = 0;
    int image = -1;
    int flag = 0;                          // filled / transparent / blend mode
    int flag2 = 0;                         // mirror / blend parameter
    std::string text;                      // Shift-JIS bytes of a text call
};
// While set, every drawing operation, image load and transparent-colour
// setting adds itself to this trace (nullptr: off).
void setDrawTrace(std::vector<DrawCall>* calls);

} // namespace core
