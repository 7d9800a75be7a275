// Frame rows kept by the real drawing operations: the spans always hold,
// recorded drawing written out gives the pixels of drawing at once, and the
// signatures and rectangles follow the frames exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/frame_rows.h"
#include "tests/platform/platform_test.h"

namespace {

using core::Framebuffer;
using core::ShownFrame;
using qmtest::copyRects;
using qmtest::frameOf;

// One drawing call of the kinds the game makes, with its arguments.
struct Op {
    int kind = 0;  // 0 rectangle, 1 image, 2 image part, 3 text
    int x = 0, y = 0, w = 0, h = 0, srcX = 0, srcY = 0;
    Colour colour = 0;
    int filled = 1, transparent = 0, mirror = 0, blend = 0;
    const char* text = "";
};

class RowSpans : public qmtest::Platform {
protected:
    void SetUp() override {
        start(48, 36);
        opaque = LoadImageFile(qmtest::fixture("rgb8.png").c_str(), 0);
        withAlpha = LoadImageFile(qmtest::fixture("rgba8.png").c_str(), 0);
        ASSERT_NE(opaque, -1);
        ASSERT_NE(withAlpha, -1);
    }

    Op randomOp(std::mt19937& random) const {
        static const char* const texts[] = {"A", "Continue", "しんだ。", "%d 1.5", "しんだ。 Continue しんだ。 Continue"};
        static const Colour colours[] = {0x000000, 0xFFFFFF, 0x804020, 0x2080C0};
        Op op;
        op.kind = static_cast<int>(random() % 4);
        op.x = static_cast<int>(random() % 70) - 12;
        op.y = static_cast<int>(random() % 56) - 10;
        op.w = static_cast<int>(random() % 30) + 1;
        op.h = static_cast<int>(random() % 20) + 1;
        op.srcX = static_cast<int>(random() % 6);
        op.srcY = static_cast<int>(random() % 6);
        op.colour = colours[random() % 4];
        op.filled = random() % 4 != 0;
        op.transparent = static_cast<int>(random() % 2);
        op.mirror = static_cast<int>(random() % 2);
        op.blend = random() % 3 == 0 ? static_cast<int>(random() % 256) : 0;
        op.text = texts[random() % 5];
        // A line that begins far off to the left.
        if (op.kind == 3 && random() % 3 == 0) op.x -= 40;
        if (op.kind == 0 && random() % 3 == 0) {
            // A fill of whole rows, as the clear of every frame is.
            op.x = -5;
            op.w = 100;
        }
        return op;
    }

    void draw(const Op& op) const {
        SetBlendMode(op.blend ? 1 : 0, op.blend);
        switch (op.kind) {
        case 0: DrawRectangle(op.x, op.y, op.x + op.w, op.y + op.h, op.colour, op.filled); break;
        case 1: DrawImage(op.x, op.y, op.transparent ? withAlpha : opaque, op.transparent); break;
        case 2:
            DrawImagePart(op.x, op.y, op.srcX, op.srcY, op.w, op.h, op.transparent ? withAlpha : opaque,
                          op.transparent, op.mirror);
            break;
        default: DrawTextAt(op.x, op.y, op.text, op.colour, 0); break;
        }
        SetBlendMode(0, 0);
    }

    // Every pixel outside a row's span is the row's colour.
    static void expectSpansHold() {
        const core::Framebuffer& fb = core::writtenFramebuffer();
        ASSERT_EQ(fb.drawn.size(), static_cast<std::size_t>(fb.height));
        for (int y = 0; y < fb.height; ++y) {
            const core::RowSpan& row = fb.drawn[static_cast<std::size_t>(y)];
            for (int x = 0; x < fb.width; ++x) {
                if (x >= row.left && x < row.right) continue;
                ASSERT_EQ(fb.pixels[static_cast<std::size_t>(y) * fb.width + x], row.colour)
                    << "row " << y << " column " << x << " outside its span " << row.left << "-" << row.right;
            }
        }
    }

    ImageHandle opaque = -1;
    ImageHandle withAlpha = -1;
};

// Recorded drawing, written out after every call, gives the pictures of
// drawing at once, and the spans always hold.
TEST_F(RowSpans, DrawingKeepsThemTrueAndRecordedDrawingIsExactAfterEveryCall) {
    std::mt19937 random(77);
    std::vector<Op> ops;
    for (int i = 0; i < 3000; ++i) ops.push_back(randomOp(random));

    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        draw(ops[i]);
        kept.insert(kept.end(), core::writtenFramebuffer().pixels.begin(), core::writtenFramebuffer().pixels.end());
        if (i % 7 == 0) expectSpansHold();
    }
    // Again with nothing known about the rows, so every fill writes all.
    DrawRectangle(0, 0, 48, 36, 0, 1);
    core::writtenFramebuffer().drawn.clear();
    const std::size_t area = core::writtenFramebuffer().pixels.size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        draw(ops[i]);
        ASSERT_TRUE(std::equal(core::writtenFramebuffer().pixels.begin(), core::writtenFramebuffer().pixels.end(),
                               kept.begin() + static_cast<std::ptrdiff_t>(i * area)))
            << "after call " << i;
    }
}

// Frames whose calls are recorded and whose pixels are then written only
// into the rows whose signature changed equal the same frames drawn pixel by
// pixel at once: with frames drawn again unchanged, calls changed one
// argument at a time, frames that clear only some rows (so that blends pile
// up on the others) and pixels read in the middle of a frame.
TEST_F(RowSpans, RecordedDrawingGivesThePixelsOfDrawingAtOnce) {
    struct Frame {
        int clearTop = 0;
        int clearBottom = 36;
        Colour clearColour = 0;
        std::vector<Op> calls;
        std::size_t readAfter = 0;   // read the pixels after this many calls
    };
    std::mt19937 random(2718);
    std::vector<Op> scene;
    for (int i = 0; i < 14; ++i) scene.push_back(randomOp(random));
    std::vector<Frame> frames(500);
    for (Frame& frame : frames) {
        if (random() % 3 == 0) {
            Op& op = scene[random() % scene.size()];
            const Op other = randomOp(random);
            switch (random() % 9) {
            case 0: op.colour = other.colour; break;
            case 1: op.x += 1; break;
            case 2: op.blend = other.blend; break;
            case 3: op.w += 1; break;
            case 4: op.text = other.text; break;
            case 5: op.srcX = other.srcX; break;
            case 6: op.srcY = other.srcY; break;
            case 7: op.mirror = other.mirror; break;
            default: op = other; break;
            }
        }
        frame.calls = scene;
        if (random() % 4 == 0) frame.calls.erase(frame.calls.begin() + static_cast<std::ptrdiff_t>(random() % scene.size()));
        if (random() % 4 == 0) {
            frame.clearTop = static_cast<int>(random() % 36);
            frame.clearBottom = frame.clearTop + static_cast<int>(random() % 20);
        }
        if (random() % 10 == 0) frame.clearColour = 0x2080C0;
        frame.readAfter = random() % 5 == 0 ? random() % frame.calls.size() : frame.calls.size();
    }

    auto play = [&](bool atOnce) {
        TearDown();
        SetUp();
        // Without row signatures every call writes its pixels at once.
        if (atOnce) core::writtenFramebuffer().drawn.clear();
        std::vector<std::vector<std::uint32_t>> shown;
        for (const Frame& frame : frames) {
            DrawRectangle(-5, frame.clearTop, 100, frame.clearBottom, frame.clearColour, 1);
            for (std::size_t i = 0; i < frame.calls.size(); ++i) {
                if (i == frame.readAfter) headless::pixel(0, 0);
                draw(frame.calls[i]);
            }
            shown.push_back(core::writtenFramebuffer().pixels);
        }
        return shown;
    };
    const auto recorded = play(false);
    const auto atOnce = play(true);
    ASSERT_EQ(recorded.size(), atOnce.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto differs = std::mismatch(recorded[f].begin(), recorded[f].end(), atOnce[f].begin());
        ASSERT_TRUE(differs.first == recorded[f].end())
            << "frame " << f << ", pixel " << (differs.first - recorded[f].begin()) << ": " << std::hex
            << *differs.first << " instead of " << *differs.second;
    }
}

// Frames of a scene that changes a little from frame to frame, each begun
// with the game's clear: most rows keep their signature, the rectangles
// keep a screen equal to every frame, and a frame drawn as the one before
// sends nothing. (That rows keeping their signature hold the right pixels
// is shown against drawing at once, above.)
TEST_F(RowSpans, SignaturesAndRectanglesFollowTheFramesExactly) {
    std::mt19937 random(4242);
    std::vector<Op> scene;
    for (int i = 0; i < 14; ++i) scene.push_back(randomOp(random));
    ShownFrame shown;
    Framebuffer screen = frameOf(48, 36);
    core::Framebuffer previous = core::writtenFramebuffer();
    int unchangedRows = 0;
    for (int frame = 0; frame < 600; ++frame) {
        SCOPED_TRACE(frame);
        // Now and then one call of the scene changes, or one is left out.
        std::vector<Op> drawn = scene;
        if (random() % 3 == 0) {
            // A new call, or one argument of a call changed alone.
            Op& op = scene[random() % scene.size()];
            const Op other = randomOp(random);
            switch (random() % 8) {
            case 0: op.text = other.text; break;
            case 1: op.colour = other.colour; break;
            case 2: op.srcX = other.srcX; break;
            case 3: op.srcY = other.srcY; break;
            case 4: op.mirror = other.mirror; break;
            case 5: op.blend = other.blend; break;
            case 6: op.x += 1; break;
            default: op = other; break;
            }
        }
        if (random() % 4 == 0) drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(random() % drawn.size()));
        DrawRectangle(0, 0, 600, 400, 0, 1);
        for (const Op& op : drawn) draw(op);
        const core::Framebuffer& fb = core::writtenFramebuffer();
        for (int y = 0; y < fb.height; ++y) {
            if (fb.drawn[static_cast<std::size_t>(y)].signature != previous.drawn[static_cast<std::size_t>(y)].signature)
                continue;
            ++unchangedRows;
        }
        copyRects(fb, shown.update(fb), screen);
        ASSERT_EQ(screen.pixels, fb.pixels);
        // The same frame once more sends nothing.
        DrawRectangle(0, 0, 600, 400, 0, 1);
        for (const Op& op : drawn) draw(op);
        EXPECT_TRUE(shown.update(core::writtenFramebuffer()).empty());
        previous = core::writtenFramebuffer();
    }
    // The scene leaves most rows alone from frame to frame.
    EXPECT_GT(unchangedRows, 600 * 36 / 3);
}

} // namespace
