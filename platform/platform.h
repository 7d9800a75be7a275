// The platform layer: the one header through which the game reaches the
// outside world. Window, frame pacing, drawing into a 400 x 300 software
// framebuffer, image files, text, mouse and random numbers.
//
// Every operation is called from the one game thread. Results that the
// game relies on are stated beside each declaration; other results are 0.
// All text is Shift-JIS (code page 932), zero-terminated.
#pragma once

#include <cstdint>
#include <cstdio>

// A colour as MakeColour makes it: 0x00RRGGBB, the framebuffer's own format.
using Colour = std::uint32_t;

// The handle of a loaded image; -1 when loading failed. Drawing with -1 or
// with a value that no load returned draws nothing.
using ImageHandle = int;

// The drawing area: its size unless SetScreenMode asks for another.
constexpr int kScreenWidth = 400;
constexpr int kScreenHeight = 300;

// --- Configuration: called before InitPlatform ------------------------------

int ChangeWindowMode(int windowed);          // 1 = a window, not full screen
int SetWindowTitle(const char* title);       // Shift-JIS title text
int SetLogFileOutput(int enabled);           // 0 = no log file is written
int SetRunWhileInactive(int run);            // 0 = ProcessMessage holds while inactive
int SetScreenMode(int width, int height, int colourBits, int refreshRate);

// --- Life cycle --------------------------------------------------------------

// 0 on success, -1 when no window can be opened (no display, say). On
// success the random source is seeded from the clock and the drawing area
// is cleared to black.
int InitPlatform();
int SetDrawTarget(int target);               // -2 = the back buffer
int SetTextSize(int size);
int SetTextThickness(int thickness);
// 0 to go on, -1 once the window has been closed. While the window is
// inactive and SetRunWhileInactive(0) is in force, it does not return.
int ProcessMessage();
// Shows the back buffer and waits until the next frame is due (60 Hz).
int PresentFrame();
int EndPlatform();

// --- Files -------------------------------------------------------------------

// Opens a file for reading in binary mode, only when the name is that of a
// regular file: nullptr for a missing or unreadable file, a folder, a
// device (/dev/zero, /dev/tty) or a FIFO, none of which a table or a picture
// can be. Never waits, whatever the name points at. After nullptr, errno
// says why: open's own reason, EISDIR for a folder, EINVAL for anything
// else that is not a regular file. Where the name is not a file's name byte
// for byte, it is tried once more in the system's own encoding of file names
// (UTF-8 on Linux and in the browser; Windows converts the name itself);
// never by the case of its letters (FindFileName).
std::FILE* OpenRegularFile(const char* fileName);

// The file that a name of the game (Shift-JIS, relative to the working
// directory) opens, as its folder spells it: writes that spelling
// (Shift-JIS, including the name's folder part) to actual, of capacity
// bytes, and returns 0 when it is the name itself, 1 when the file's name
// differs from it only in the case of its letters (the single file of its
// folder that does, where names keep their case; the file the system opens
// where they do not); 2 when several files of its folder do (only where
// names keep their case): actual then holds their spellings, each
// zero-terminated, one after another, as many as fit, with one more zero
// after the last; -1 when no file answers to the name.
int FindFileName(const char* name, char* actual, int capacity);

// The most memory, in bytes, that the program can hope to hold: the
// machine's physical memory, or less where the process is limited to less.
// Loaders refuse files that would need more, rather than being killed.
std::uint64_t UsableMemoryBytes();

// --- Numbers -----------------------------------------------------------------

// The double nearest to a decimal number: text of an optional sign, digits
// with at most one full stop and at least one digit, and an optional
// exponent (e or E, an optional sign, digits), and nothing else; read the
// same way whatever the locale and the system. Beyond the range of a double
// it reads as strtod reads it: infinite of its sign, or zero. False, the
// value untouched, for any other text.
bool DecimalToDouble(const char* text, double* value);

// Writes value with the given number of decimals (0 to 20) at end, exactly
// as printf's "%.Nf" writes it in the C locale, never at or past limit, and
// returns the new end; nothing is written, and end is returned, when the
// text does not fit.
char* FixedToText(char* end, char* limit, double value, int decimals);

// --- Images ------------------------------------------------------------------

// Decodes a PNG or JPEG file (chosen by its content). storage 0 or 1; the
// caller relies only on the handle. -1 when the file is missing, truncated,
// corrupt or of absurd dimensions; GetImageLoadFailure then says why
// (nothing is reported: the game tells the player).
ImageHandle LoadImageFile(const char* fileName, int storage);
// The size of a loaded image in pixels: 0, or -1 (the sizes untouched) for
// a handle that holds no image.
int GetImageSize(ImageHandle image, int* width, int* height);
// Why the last LoadImageFile of this file name failed, in words that follow
// the name ("cannot be opened: No such file or directory", "is not a whole
// PNG picture (truncated)"); nullptr when no load of the name has failed
// since InitPlatform. The text stays until EndPlatform.
const char* GetImageLoadFailure(const char* fileName);
// Pixels of this colour are transparent in images loaded afterwards.
// Black until first set.
int SetTransparentColour(int red, int green, int blue);
// transparent 1: transparent pixels are skipped; 0: an opaque copy.
int DrawImage(int x, int y, ImageHandle image, int transparent);
// Draws the width x height rectangle at (srcX, srcY) of the image; mirror 1
// flips it left to right.
int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height,
                  ImageHandle image, int transparent, int mirror);

// --- Shapes --------------------------------------------------------------

Colour MakeColour(int red, int green, int blue);
// The second corner is exclusive; drawing is clipped to the drawing area.
// filled 0 draws the one-pixel outline of the same rectangle.
int DrawRectangle(int left, int top, int right, int bottom, Colour colour, int filled);
// mode 0: no blending; mode 1: alpha blending with opacity param (0..255).
int SetBlendMode(int mode, int param);

// --- Text --------------------------------------------------------------------

// The one font of all text: every byte of text is kTextByteWidth pixels wide
// (a single-byte character 5, a double-byte one 10), and a line of text is
// kTextHeight pixels high.
constexpr int kTextByteWidth = 5;
constexpr int kTextHeight = 10;

// Whether a byte is the first of a double-byte Shift-JIS character (the
// second byte may then be anything, a quote or an ASCII letter included).
constexpr bool IsShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The bytes of the code page 932 character at the start of zero-terminated
// text: 1 or 2, or 0 for a byte that starts no character, a lead byte at the
// end, or a pair that code page 932 leaves unassigned.
int ShiftJisCharacterLength(const char* text);
// Reads one UTF-8 character (the shortest form, no surrogate, at most
// U+10FFFF) at the start of the length bytes of text and returns its
// length; 0 when the bytes start no UTF-8 character. Writes its code page
// 932 form, one or two bytes, to out and their number to *outLength: 0 for
// a character that code page 932 lacks (the six that other systems write
// for its own, such as U+301C for 0x8160, have their codes). *scalar gets
// the character's Unicode scalar. With out nullptr only the length is
// given. The same bytes on every build.
int Utf8ToShiftJis(const char* text, int length, char* out, int* outLength, std::uint32_t* scalar);

// Draws Shift-JIS text with its top-left corner at (x, y). The edge colour
// is accepted for the calling convention; the font has no edge.
int DrawTextAt(int x, int y, const char* text, Colour colour, Colour edgeColour);
// printf-style; the result is formatted into 1024 bytes (at most 1023 bytes
// of text, never cut inside a double-byte character) and drawn.
int DrawFormattedText(int x, int y, Colour colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Width in pixels of the first length bytes of text.
int MeasureTextWidth(const char* text, int length, int flag);

// --- Mouse -------------------------------------------------------------------

// Position in drawing-area pixels. A pointer outside the window reads as a
// position outside the drawing area (over no control).
int GetMousePosition(int* x, int* y);
// Bit 0: the left button, bit 1: the right, bit 2: the middle. The left bit
// is set for the whole frame when the button is down now or was pressed at
// any time since the previous frame, so a quick click is never lost.
int GetMouseButtons();

// --- Problems ----------------------------------------------------------------

// Tells the player, in one line, about a file of the game that is missing or
// bad (a table that cannot be read or is cut short, a picture that cannot be
// loaded, a cell that does not read as the number it looks like). The message is Shift-JIS, names the file as the game opened it
// (relative to the working directory) and says what was wrong, for example
// "spell.csv: cannot be opened: No such file or directory". Nothing is
// shown in the window and nothing else changes.
//
// Each backend defines where the line goes, so a backend may replace the
// shared behaviour: the SDL window writes it to standard error, converted to
// UTF-8 and led by the working directory so that the folder is named too
// ("quillmere: in /home/ann/course: spell.csv: ..."; core::problemLine); a
// Windows backend sends the same line to the debugger's output
// (OutputDebugStringW, since a GUI program has no console) and to standard
// error when one is attached; the headless backend keeps the lines for the
// tests and tools (headless::problems).
int ReportProblem(const char* message);

// --- Random numbers ----------------------------------------------------------

// A uniformly distributed integer from 0 to n inclusive (0 when n <= 0).
int RandomUpTo(int n);
