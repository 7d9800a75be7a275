// Shared inside the platform layer: the framebuffer, the settings made before
// InitPlatform, and the random source. The drawing, image and text code is
// common to every backend; a backend (the SDL window or the headless one)
// provides the life cycle, presentation and the mouse. The game never
// includes this header.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace core {

// Settings collected before InitPlatform.
struct Settings {
    bool windowed = true;
    std::string title;              // Shift-JIS bytes, as the game gave them
    bool logFile = false;
    bool runWhileInactive = true;
    int width = 400;
    int height = 300;
    int colourBits = 32;
    int refreshRate = 60;
    int textSize = 10;
    int textThickness = 3;
    int drawTarget = -2;            // -2: the back buffer, the only target
};
Settings& settings();

// What is known of one row of the back buffer: every pixel outside the
// columns [left, right) is `colour` (left >= right: the whole row is).
// Drawing widens the span; a fill of the whole width in one opaque colour
// empties it again. A window backend compares and sends only the spans of
// the frames it shows, and rows whose signature is unchanged not at all;
// drawing writes the pixels of only the rows whose signature changed.
struct RowSpan {
    // The empty span: any span widened by it stays as it was.
    static constexpr int none = std::numeric_limits<int>::max();
    Colour colour = 0;
    int left = none;
    int right = -none;
    // A hash of the fill that set colour and of every drawing since, in
    // order: two rows of the same signature hold the same pixels.
    std::uint64_t signature = 0;
};

// The back buffer: width x height pixels of 0x00RRGGBB, row by row.
struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // One per row in the platform's own framebuffer; a framebuffer without
    // them (empty) is known nothing about.
    std::vector<RowSpan> rows;
};
// The framebuffer with every drawing call made so far in its pixels.
Framebuffer& framebuffer();
// For code that writes pixels behind the drawing's back (a test marking the
// screen): the framebuffer's rows are taken as unknown, each given a span of
// the whole width and a signature no drawing has made, so that every later
// drawing and comparison treats their pixels as new.
void forgetRows();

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

// The line that ReportProblem writes for a message: "quillmere: in DIR: "
// and the message in UTF-8, DIR being the working directory. Control bytes
// are escaped as \xNN, so the line stays one line. No line break at the end.
std::string problemLine(const char* message);
// Writes problemLine(message) and a line break to standard error: what the
// window backends' ReportProblem does.
void writeProblemLine(const char* message);

// A record of one drawing call, image load or transparent-colour setting,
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
// setting appends its record here (nullptr: off).
void setDrawTrace(std::vector<DrawCall>* calls);

} // namespace core
