// Shift-JIS text: the compiler's literals, widths, glyphs on screen,
// formatting and its cut, cut characters, blank characters, conversion.
#include <cstring>
#include <string>

#include "tests/platform/platform_test.h"

namespace {

using qmtest::Platform;

class Text : public Platform {};

// The bounding box of the lit pixels, as (left, top, right, bottom) with
// right and bottom exclusive; all zero when nothing is lit.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int lit = 0;
};
Box litBox() {
    Box b;
    for (int y = 0; y < headless::height(); ++y)
        for (int x = 0; x < headless::width(); ++x) {
            if (headless::pixel(x, y) == 0) continue;
            if (b.lit == 0) b = {x, y, x + 1, y + 1, 0};
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
            ++b.lit;
        }
    return b;
}

void clear() { DrawRectangle(0, 0, 600, 400, 0, 1); }

TEST(TextLiterals, SourceTextBecomesCodePage932) {
    const char text[] = "しんだ。　Continue：%d";
    const unsigned char expect[] = {0x82, 0xB5, 0x82, 0xF1, 0x82, 0xBE, 0x81, 0x42, 0x81, 0x40,
                                    'C',  'o',  'n',  't',  'i',  'n',  'u',  'e',  0x81, 0x46,
                                    '%',  'd',  0};
    ASSERT_EQ(sizeof text, sizeof expect);
    EXPECT_EQ(std::memcmp(text, expect, sizeof expect), 0);
}

struct WidthCase {
    const char* text;
    int length;
    int width;
};

// Half-width characters advance 5 px, double-byte ones 10 px; a lead byte
// whose trail is cut off counts as a blank half-width cell; the count stops
// at the terminator.
TEST(TextWidth, HalfWidthFiveFullWidthTen) {
    const WidthCase cases[] = {
        {"abc", 3, 15},
        {"あいう", 6, 30},
        {"aあb", 4, 20},
        {"ｱｲ", 2, 10},                   // half-width katakana, single bytes
        {"\\~", 2, 10},
        {"しんだ。　Continue：%d", 100, 10 * 6 + 5 * 10},
        {"abcdef", 2, 10},
        {"あい", 3, 15},                  // ends between lead and trail
        {"a\x82", 2, 10},                // a lead byte as the last byte
        {"ab\0cd", 5, 10},
        {"abc", 0, 0},
        {"abc", -4, 0},
    };
    for (const WidthCase& c : cases) EXPECT_EQ(MeasureTextWidth(c.text, c.length, 0), c.width) << c.text;
    EXPECT_EQ(MeasureTextWidth(nullptr, 5, 0), 0);
}

// A text that ends on the last byte of readable memory, cut inside a
// double-byte character, is measured and drawn without reading past it.
TEST_F(Text, CutCharacterAtTheEndOfMemoryIsNotOverread) {
    qmtest::GuardedPage page;
    ASSERT_TRUE(page.ready());
    char* end = page.end();
    std::memcpy(end - 3, "ab\x82", 3);         // the lead byte is the last readable byte
    EXPECT_EQ(MeasureTextWidth(end - 3, 3, 0), 15);
    std::memcpy(end - 4, "\x82\xa0\x82", 3);   // あ, then a lead byte, then the terminator
    end[-1] = '\0';
    EXPECT_EQ(MeasureTextWidth(end - 4, 4, 0), 15);
    DrawTextAt(0, 0, end - 4, MakeColour(255, 255, 255), 0);
    DrawFormattedText(0, 20, MakeColour(255, 255, 255), "%s", end - 4);
    Box b = litBox();
    EXPECT_GT(b.lit, 0);
    EXPECT_LE(b.right, 10);          // only the first character has pixels
}

// Glyphs are drawn from the font, in the colour, inside their cells below
// the given top-left corner.
TEST_F(Text, GlyphsAppearInTheirCells) {
    struct {
        const char* text;
        int width;
    } cases[] = {{"A", 5}, {"\\", 5}, {"ｱ", 5}, {"あ", 10}, {"漢", 10}, {"～", 10}, {"－", 10}};
    const Colour colour = MakeColour(255, 200, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear();
        DrawTextAt(100, 50, c.text, colour, MakeColour(1, 1, 1));
        Box b = litBox();
        ASSERT_GT(b.lit, 3);
        EXPECT_GE(b.left, 100);
        EXPECT_LE(b.right, 100 + c.width);
        EXPECT_GE(b.top, 50);
        EXPECT_LE(b.bottom, 60);
        for (std::uint32_t p : snapshot()) ASSERT_TRUE(p == 0 || p == colour);
    }
    // Different characters, different pictures.
    clear();
    DrawTextAt(0, 0, "あ", colour, 0);
    std::vector<std::uint32_t> a = snapshot();
    clear();
    DrawTextAt(0, 0, "い", colour, 0);
    EXPECT_NE(snapshot(), a);
    // Text clipped at the screen's edges draws what is inside.
    clear();
    DrawTextAt(-3, -4, "ああ", colour, 0);
    DrawTextAt(395, 295, "ああ", colour, 0);
    EXPECT_GT(countNonZero(), 0);
}

// A text cut by the screen's edges shows exactly the part of its picture
// that lies on screen, at every edge.
TEST_F(Text, ClippedTextShowsTheOnScreenPartOfItsPicture) {
    const char* text = "あA漢ｱ";
    const Colour colour = MakeColour(250, 250, 250);
    const int refX = 100, refY = 100;
    clear();
    DrawTextAt(refX, refY, text, colour, 0);
    std::vector<std::uint32_t> whole = snapshot();
    const int w = headless::width(), h = headless::height();
    const struct { int x, y; } places[] = {{-7, -4}, {-3, 50}, {50, -6}, {385, 293}, {392, 100}, {100, 296}};
    for (const auto& at : places) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        clear();
        DrawTextAt(at.x, at.y, text, colour, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int rx = x - at.x + refX, ry = y - at.y + refY;
                std::uint32_t expected = (rx >= 0 && rx < w && ry >= 0 && ry < h) ? whole[ry * w + rx] : 0;
                ASSERT_EQ(headless::pixel(x, y), expected) << x << "," << y;
            }
    }
}

// Drawing a text and then one more character at the measured width gives
// the same picture as drawing both at once.
TEST_F(Text, MeasuredWidthIsTheDrawnAdvance) {
    const char* texts[] = {"abc", "あいう", "aあb", "ｱｲｳ", "HP：%d", "しんだ。　"};
    const Colour colour = MakeColour(255, 255, 255);
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        std::string both = std::string(t) + "W";
        clear();
        DrawTextAt(7, 9, both.c_str(), colour, 0);
        std::vector<std::uint32_t> once = snapshot();
        clear();
        DrawTextAt(7, 9, t, colour, 0);
        DrawTextAt(7 + MeasureTextWidth(t, static_cast<int>(std::strlen(t)), 0), 9, "W", colour, 0);
        EXPECT_EQ(snapshot(), once);
    }
}

TEST_F(Text, BlendModeAppliesToText) {
    SetBlendMode(1, 128);
    DrawTextAt(0, 0, "■", MakeColour(255, 255, 255), 0);
    SetBlendMode(0, 0);
    Box b = litBox();
    ASSERT_GT(b.lit, 0);
    for (std::uint32_t p : snapshot()) ASSERT_TRUE(p == 0 || p == MakeColour(128, 128, 128));
}

TEST_F(Text, FormattedTextDrawsPercentSignsOfItsArguments) {
    headless::enableTrace(true);
    DrawFormattedText(3, 4, MakeColour(255, 255, 255), "%s", "100% 達成%d");
    std::vector<std::uint32_t> formatted = snapshot();
    ASSERT_EQ(headless::trace().size(), 1u);
    EXPECT_EQ(headless::trace()[0].kind, headless::DrawCall::Text);
    EXPECT_EQ(headless::trace()[0].text, "100% 達成%d");
    EXPECT_EQ(headless::trace()[0].x1, 3);
    EXPECT_EQ(headless::trace()[0].y1, 4);
    clear();
    DrawTextAt(3, 4, "100% 達成%d", MakeColour(255, 255, 255), 0);
    EXPECT_EQ(snapshot(), formatted);
    EXPECT_EQ(headless::trace().back().text, "100% 達成%d");
    headless::clearTrace();
    DrawFormattedText(0, 0, 0, "%d/%d %s", 3, -40, "x");
    EXPECT_EQ(headless::trace()[0].text, "3/-40 x");
}

// The formatted text has at most 1023 bytes and never ends inside a
// double-byte character.
TEST_F(Text, FormattedTextIsCutOnACharacterBoundary) {
    struct {
        int singles;          // 'a' bytes before the tail
        const char* tail;
        std::size_t drawn;
    } cases[] = {
        {1022, "あ", 1022},   // the lead byte would be the 1023rd: dropped
        {1021, "あb", 1023},  // the character fits; 'b' is cut
        {1021, "あ", 1023},   // exactly 1023 bytes: all of it
        {1020, "aあ", 1023},
        {2000, "", 1023},
        {0, "", 0},
    };
    headless::enableTrace(true);
    for (const auto& c : cases) {
        headless::clearTrace();
        std::string text = std::string(static_cast<std::size_t>(c.singles), 'a') + c.tail;
        DrawFormattedText(0, 0, MakeColour(255, 255, 255), "%s", text.c_str());
        ASSERT_EQ(headless::trace().size(), 1u);
        EXPECT_EQ(headless::trace()[0].text, text.substr(0, c.drawn)) << c.singles << c.tail;
    }
    // Cut after many double-byte characters: a boundary on odd bytes.
    headless::clearTrace();
    std::string text = "b";
    for (int i = 0; i < 600; ++i) text += "字";
    DrawFormattedText(0, 0, 0, "%s", text.c_str());
    EXPECT_EQ(headless::trace()[0].text, text.substr(0, 1023));
    headless::clearTrace();
    text = text.substr(1);
    DrawFormattedText(0, 0, 0, "%s", text.c_str());
    EXPECT_EQ(headless::trace()[0].text, text.substr(0, 1022));
}

// Codes the faces have no glyph for (unassigned, or a lead byte with a
// trail that makes no character) draw nothing and still advance.
TEST_F(Text, CharactersWithoutAGlyphDrawNothingButAdvance) {
    const char* blanks[] = {"\x85\x40", "\x82\x20", "\xA0", "\xFD"};
    const Colour colour = MakeColour(255, 255, 255);
    for (const char* blank : blanks) {
        SCOPED_TRACE(blank);
        clear();
        DrawTextAt(0, 0, blank, colour, 0);
        EXPECT_EQ(countNonZero(), 0);
        const int width = MeasureTextWidth(blank, static_cast<int>(std::strlen(blank)), 0);
        EXPECT_EQ(width, std::strlen(blank) == 2 ? 10 : 5);
        std::string after = std::string(blank) + "W";
        DrawTextAt(20, 20, after.c_str(), colour, 0);
        std::vector<std::uint32_t> once = snapshot();
        clear();
        DrawTextAt(20 + width, 20, "W", colour, 0);
        EXPECT_GT(countNonZero(), 0);
        EXPECT_EQ(snapshot(), once);
    }
}

TEST(TextConversion, ShiftJisToUtf8) {
    EXPECT_EQ(core::shiftJisToUtf8("Quillmere"), "Quillmere");
    EXPECT_EQ(core::shiftJisToUtf8("\x82\xb5\x82\xf1\x82\xbe\x81\x60"), u8"しんだ～");
    EXPECT_EQ(core::shiftJisToUtf8("\xb1"), u8"ｱ");
    EXPECT_EQ(core::shiftJisToUtf8("a\xff" "b"), "a\\xFFb");
    EXPECT_EQ(core::shiftJisToUtf8("ok\x82"), "ok\\x82");
    EXPECT_EQ(core::shiftJisToUtf8(""), "");
}

} // namespace
