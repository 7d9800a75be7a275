// The compiled-in glyph table against the FreeType and iconv path it was
// made from: every Shift-JIS code draws the same pixels and advances the same
// width, and the UTF-8 conversion gives the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/glyphs/reference.h"

namespace {

// Every key the text can draw: the single bytes that are not lead bytes,
// and every lead byte with every trail but the terminator.
std::vector<unsigned> everyKey() {
    std::vector<unsigned> keys;
    for (unsigned c = 1; c < 0x100; ++c)
        if (!IsShiftJisLeadByte(static_cast<unsigned char>(c))) keys.push_back(c);
    for (unsigned lead = 0x80; lead < 0x100; ++lead) {
        if (!IsShiftJisLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 1; trail < 0x100; ++trail) keys.push_back(lead << 8 | trail);
    }
    return keys;
}

std::string textOf(unsigned key) {
    std::string s;
    if (key >= 0x100) s += static_cast<char>(key >> 8);
    s += static_cast<char>(key & 0xFF);
    return s;
}

class GlyphTable : public ::testing::Test {
protected:
    static constexpr int kWidth = 32, kHeight = 24;
    void SetUp() override {
        headless::reset();
        SetScreenMode(kWidth, kHeight, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
    }
    void TearDown() override {
        EndPlatform();
        headless::reset();
    }
    static std::vector<std::uint32_t> screen() {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) all.push_back(headless::pixel(x, y));
        return all;
    }
    // What FreeType's pixels of the key give at (x, y) on a black screen,
    // each lit pixel in the colour.
    static std::vector<std::uint32_t> expected(const std::vector<glyphref::Pixel>& pixels, int x, int y,
                                               std::uint32_t colour) {
        std::vector<std::uint32_t> all(kWidth * kHeight, 0);
        for (const glyphref::Pixel& p : pixels) {
            int px = x + p.dx, py = y + p.dy;
            if (px >= 0 && py >= 0 && px < kWidth && py < kHeight) all[py * kWidth + px] = colour;
        }
        return all;
    }
};

TEST_F(GlyphTable, EveryCodeDrawsFreeTypesPixelsAndAdvances) {
    glyphref::Faces faces(QUILLMERE_FONT_FULL_WIDTH, QUILLMERE_FONT_HALF_WIDTH);
    ASSERT_TRUE(faces.fullOpen());
    ASSERT_TRUE(faces.halfOpen());
    const Colour white = MakeColour(255, 255, 255);
    const Colour orange = MakeColour(255, 200, 10);
    int drawn = 0, blank = 0, mismatches = 0;
    for (unsigned key : everyKey()) {
        const std::string text = textOf(key);
        const std::vector<glyphref::Pixel> pixels = faces.pixels(key);
        (pixels.empty() ? blank : drawn) += 1;
        EXPECT_EQ(MeasureTextWidth(text.c_str(), static_cast<int>(text.size()), 0), key < 0x100 ? 5 : 10)
            << std::hex << key;
        // Inside the screen, solid.
        DrawRectangle(0, 0, kWidth, kHeight, 0, 1);
        DrawTextAt(11, 7, text.c_str(), orange, 0);
        bool same = screen() == expected(pixels, 11, 7, orange);
        // Cut by the top-left corner, blended at half opacity.
        DrawRectangle(0, 0, kWidth, kHeight, 0, 1);
        SetBlendMode(1, 128);
        DrawTextAt(-4, -5, text.c_str(), white, 0);
        SetBlendMode(0, 0);
        same = same && screen() == expected(pixels, -4, -5, MakeColour(128, 128, 128));
        // Cut by the bottom-right corner.
        DrawRectangle(0, 0, kWidth, kHeight, 0, 1);
        DrawTextAt(kWidth - 6, kHeight - 4, text.c_str(), white, 0);
        same = same && screen() == expected(pixels, kWidth - 6, kHeight - 4, white);
        if (!same && ++mismatches <= 20) ADD_FAILURE() << "key 0x" << std::hex << key << " draws other pixels";
    }
    EXPECT_EQ(mismatches, 0);
    // The comparison saw the fonts' characters, and codes that draw nothing.
    EXPECT_GT(drawn, 7000);
    EXPECT_GT(blank, 7000);
}

TEST(GlyphTableConversion, EveryCodeConvertsAsIconvDoes) {
    std::vector<std::string> texts = {"", "Quillmere", "\x82\xb5\x82\xf1\x82\xbe\x81\x60", "ok\x82",
                                      "a\xff" "b\x1f\x7f", "\x82\x82\x82", std::string("a\0b", 3)};
    for (unsigned c = 0; c < 0x100; ++c) {
        texts.push_back(std::string(1, static_cast<char>(c)));
        for (unsigned t = 0; t < 0x100; ++t) texts.push_back({static_cast<char>(c), static_cast<char>(t)});
    }
    int mismatches = 0;
    for (const std::string& text : texts)
        for (bool escape : {false, true}) {
            std::string ours = core::shiftJisToUtf8(text, escape);
            std::string theirs = glyphref::shiftJisToUtf8ByIconv(text, escape);
            if (ours != theirs && ++mismatches <= 20)
                ADD_FAILURE() << "\"" << theirs << "\" became \"" << ours << "\"";
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(core::shiftJisToUtf8("\x82\xb5\x81\x60"), u8"し～");
}

} // namespace
