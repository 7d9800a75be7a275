// The compiled-in glyph table against the FreeType and iconv path it was
// made from: every Shift-JIS code draws the same pixels and advances the same
// width, and the UTF-8 conversion gives the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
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

namespace {

// Every Unicode scalar of the basic plane (and one beyond it) from UTF-8 to
// code page 932 through the compiled-in table, as iconv converts it: the
// same code, or none for a character that code page 932 lacks. The six
// that other systems write for code page 932's own are among them.
TEST(GlyphTableConversion, EveryUnicodeCharacterConvertsBackAsIconvDoes) {
    int differing = 0;
    for (std::uint32_t scalar = 1; scalar <= 0x10000; ++scalar) {
        if (scalar >= 0xD800 && scalar <= 0xDFFF) continue;
        char utf8[4];
        int n = 0;
        if (scalar < 0x80) {
            utf8[n++] = static_cast<char>(scalar);
        } else if (scalar < 0x800) {
            utf8[n++] = static_cast<char>(0xC0 | scalar >> 6);
            utf8[n++] = static_cast<char>(0x80 | (scalar & 0x3F));
        } else if (scalar < 0x10000) {
            utf8[n++] = static_cast<char>(0xE0 | scalar >> 12);
            utf8[n++] = static_cast<char>(0x80 | (scalar >> 6 & 0x3F));
            utf8[n++] = static_cast<char>(0x80 | (scalar & 0x3F));
        } else {
            utf8[n++] = static_cast<char>(0xF0 | scalar >> 18);
            utf8[n++] = static_cast<char>(0x80 | (scalar >> 12 & 0x3F));
            utf8[n++] = static_cast<char>(0x80 | (scalar >> 6 & 0x3F));
            utf8[n++] = static_cast<char>(0x80 | (scalar & 0x3F));
        }
        char out[2];
        int outLength = -1;
        std::uint32_t read = 0;
        ASSERT_EQ(Utf8ToShiftJis(utf8, n, out, &outLength, &read), n) << std::hex << scalar;
        ASSERT_EQ(read, scalar);
        const std::optional<unsigned> expected = glyphref::shiftJisOf(scalar);
        const unsigned got = outLength == 2   ? static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1])
                             : outLength == 1 ? static_cast<unsigned char>(out[0])
                                              : 0x10000u;
        if (got != (expected ? *expected : 0x10000u) && ++differing <= 10)
            ADD_FAILURE() << "U+" << std::hex << scalar << " gives " << got << ", iconv "
                          << (expected ? *expected : 0x10000u);
    }
    EXPECT_EQ(differing, 0);
    const std::pair<const char*, unsigned> six[] = {{"\xE3\x80\x9C", 0x8160}, {"\xE2\x88\x92", 0x817C},
                                                     {"\xE2\x80\x96", 0x8161}, {"\xC2\xA2", 0x8191},
                                                     {"\xC2\xA3", 0x8192},     {"\xC2\xAC", 0x81CA}};
    for (const auto& [text, code] : six) {
        char out[2];
        int outLength = 0;
        Utf8ToShiftJis(text, static_cast<int>(std::strlen(text)), out, &outLength, nullptr);
        ASSERT_EQ(outLength, 2) << text;
        EXPECT_EQ(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]), code) << text;
    }
}

// Bytes that are not UTF-8 (a lone continuation, an overlong form, a
// surrogate, a cut sequence, past U+10FFFF) start no character.
TEST(GlyphTableConversion, BytesThatAreNotUtf8StartNoCharacter) {
    const char* cases[] = {"\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xE6\x9C", "\xF4\x90\x80\x80",
                           "\xF8\x88\x80\x80", "\xFF"};
    for (const char* text : cases) {
        char out[2];
        int outLength = 0;
        EXPECT_EQ(Utf8ToShiftJis(text, static_cast<int>(std::strlen(text)), out, &outLength, nullptr), 0)
            << std::hex << static_cast<unsigned>(static_cast<unsigned char>(text[0]));
    }
}

} // namespace
