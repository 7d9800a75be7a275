// Frame rows: what is known of each row of the framebuffer, from the
// drawing of a frame to the window that shows it.
//
// The road of a frame:
//  1. The game draws (DrawRectangle in draw.cpp, DrawImage and DrawImagePart
//     in image.cpp, DrawTextAt in text.cpp). Each call clips itself to the
//     framebuffer, marks the rows it reaches (markDrawn: their spans widen
//     and a hash of the call is folded into their drawn signatures) and is
//     recorded (recordDraw); no pixel is written yet. A fill of whole rows in
//     one colour, the clear of every frame, resets those rows instead.
//  2. Whoever needs the pixels asks for the written framebuffer
//     (writtenFramebuffer: PresentFrame, a test reading a pixel). Then every
//     row whose drawn signature differs from its written one, the signature
//     it had when its pixels were last written, gets the pixels of every
//     call recorded since, in order (writeOut, which calls writeFill,
//     writeImage and writeText); a row drawn as before keeps its pixels.
//  3. A window backend shows the frame (window/window.cpp). ShownFrame
//     compares each row's drawn signature with its shown one, that of the
//     picture last put on the screen, compares the pixels of only the rows
//     that differ, inside their spans, and gives the bands of changed rows,
//     which the backend copies to its window.
// So each row has three signatures: drawn (Framebuffer::drawn), written
// (kept by frame_rows.cpp) and shown (ShownFrame).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace core {

// What is known of one row of the back buffer: every pixel outside the
// columns [left, right) is `colour` (left >= right: the whole row is).
// Drawing widens the span; a fill of the whole width in one opaque colour
// empties it again.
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
    // What has been drawn into each row. Empty (a framebuffer that is not
    // the platform's own, or one a test wants drawn at once): nothing is
    // known of the rows, and every call writes its pixels at once.
    std::vector<RowSpan> drawn;
    bool rowsKnown() const { return height > 0 && drawn.size() == static_cast<std::size_t>(height); }
};

// The framebuffer with every recorded call written into its pixels.
Framebuffer& writtenFramebuffer();
// For code that writes pixels behind the drawing's back (a test marking the
// screen): the framebuffer's rows are taken as unknown, each given a span of
// the whole width and a signature no drawing has made, so that every later
// drawing and comparison treats their pixels as new.
void forgetRows();

// Drawing-area pixels [left, right) x [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// The picture last put on the screen, kept so that a window backend sends
// the screen only what a new frame changes. Pure memory work, the same for
// every backend: the backend copies the rectangles it is given from the
// framebuffer to its window, and repaints the whole window (after calling
// invalidate) whenever the window system has lost what was shown.
class ShownFrame {
public:
    // Bands of changed rows closer than this many unchanged rows are sent
    // as one rectangle: one request to the window system costs more than
    // a few rows of pixels.
    static constexpr int mergeGap = 8;

    // Nothing is on the screen: the next update reports the whole area.
    void invalidate() { valid_ = false; }
    bool valid() const { return valid_; }

    // Compares the frame with the picture last shown and takes it as the
    // one now shown. Where both know their rows, only the rows whose
    // signatures differ, and in them only the columns inside the spans, are
    // compared. Returns what differs, top to bottom: for each band of
    // changed rows (merged across small gaps) the rectangle from its
    // leftmost to its rightmost changed column. Empty when nothing changed;
    // the whole area after invalidate, at the first frame, or when the
    // frame's size changed.
    const std::vector<Rect>& update(const Framebuffer& frame);

private:
    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<RowSpan> shown_;           // the rows shown, when the frame knew them
    std::vector<Rect> changed_;
};

} // namespace core

namespace core::detail {

// The framebuffer as drawing marks and records into it: its size and drawn
// rows are current, its pixels lag behind until writtenFramebuffer.
Framebuffer& unwrittenFramebuffer();

// What a row's signature starts from: the kind of call, so that calls of
// different kinds with the same arguments never sign alike.
enum class CallKind : std::uint64_t {
    Clear = 1,           // a fill of whole rows in one opaque colour
    Fill = 2,
    Image = 3,
    Text = 4,
    Forgotten = 0x466F72676F74,   // forgetRows
};

// Folds value into a running hash; the order of the values counts. Used
// to make the hash of one drawing call.
inline std::uint64_t hashMix(std::uint64_t hash, std::uint64_t value) {
    std::uint64_t z = hash ^ (value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
// The hash of a call of this kind begins with its first value.
inline std::uint64_t hashMix(CallKind kind, std::uint64_t value) {
    return hashMix(static_cast<std::uint64_t>(kind), value);
}

// Drawing is about to write pixels of [x0, x1) x [y0, y1) (clipped to the
// framebuffer here): widens those rows' spans and folds call, a hash of
// everything that decides what the drawing puts into a row, into their
// drawn signatures. Every write into the framebuffer outside a whole-row
// clear is marked so.
void markDrawn(long long x0, long long y0, long long x1, long long y1, std::uint64_t call);

// One recorded drawing call, clipped to the framebuffer.
struct RecordedDraw {
    enum Kind : std::uint8_t { Fill, Image, Text };
    Kind kind = Fill;
    bool transparent = false;   // image: skip transparent pixels
    bool mirror = false;        // image: flipped left to right
    int top = 0;                // the rows the call writes: [top, bottom)
    int bottom = 0;
    int x = 0;                  // fill: left column; image, text: position
    int y = 0;                  // image, text: position
    int right = 0;              // fill: right column, exclusive
    int srcX = 0;               // image: the part's source corner, width
    int srcY = 0;
    int width = 0;
    int from = 0;               // image: offsets along a row that land on the
    int to = 0;                 // screen; text: its bytes in recordedText()
    int image = 0;              // image: the handle
    Colour colour = 0;          // fill, text
    int alpha = 255;            // opacity
};
// Records a call whose rows have been marked (markDrawn) or cleared
// already. Where the framebuffer does not know its rows the pixels are
// written at once.
void recordDraw(const RecordedDraw& draw);
// The bytes of the texts recorded; a text call appends its own and names
// them in from/to.
std::string& recordedText();
// Writes the pixels of every recorded call into the rows whose drawn
// signature differs from their written one.
void writeOut();
// Drops what is recorded and takes the framebuffer's pixels as written for
// its drawn signatures (a new or emptied framebuffer).
void dropRecorded();
// Write one recorded call's pixels into the rows [top, bottom) of the
// framebuffer, which lie inside the call's own; each kind's drawing file
// has its own.
void writeFill(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom);
void writeImage(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom);
void writeText(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom);

} // namespace core::detail
