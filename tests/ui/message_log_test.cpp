// The message log: placement of new lines, drawing with and without the
// backing box, colours, the rise and the removal at the top.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/message_log.h"

namespace {

using headless::DrawCall;
using uitest::callsOf;

class MessageLog : public uitest::UiTest {};

LogLine lineAt(double y, int colourKind = 0, const char* text = "line") {
    LogLine line{};
    line.x = 5.0;
    line.y = y;
    line.colourKind = colourKind;
    line.textWidth = 20;
    std::strcpy(line.text, text);
    return line;
}

TEST_F(MessageLog, LinesStackDownFromHundredThenTheLogShiftsUp) {
    for (int i = 0; i < 6; ++i) addLogLine(1, "line %d", i);
    ASSERT_EQ(messageLog.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(messageLog[i].y, 100.0 + 10.0 * i) << i;

    // A seventh would land at 160: everything moves up by 10.
    addLogLine(1, "line 6");
    ASSERT_EQ(messageLog.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(messageLog[i].y, 90.0 + 10.0 * i) << i;
    EXPECT_STREQ(messageLog[6].text, "line 6");
    EXPECT_EQ(messageLog[6].x, 5.0);
    EXPECT_EQ(messageLog[6].colourKind, 1);
    EXPECT_EQ(messageLog[6].cycleCounter, 0);
}

TEST_F(MessageLog, NewLineIsNeverPlacedAboveHundred) {
    struct Case { double newest; double expected; } cases[] = {
        {89.0, 100.0},   // risen above 90: placed at 100, more than 10 below
        {90.0, 100.0},
        {95.5, 105.5},
        {140.0, 150.0},  // exactly 150: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newest);
        messageLog.assign(1, lineAt(c.newest));
        addLogLine(0, "new");
        ASSERT_EQ(messageLog.size(), 2u);
        EXPECT_DOUBLE_EQ(messageLog[0].y, c.newest);
        EXPECT_DOUBLE_EQ(messageLog[1].y, c.expected);
    }
}

TEST_F(MessageLog, MeasuresTheFormattedTextWhenAdded) {
    addLogLine(1, "しんだ。　Continue：%d", 3);
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_STREQ(messageLog[0].text, "しんだ。　Continue：3");
    const int length = static_cast<int>(std::strlen(messageLog[0].text));
    EXPECT_EQ(length, 21);
    EXPECT_EQ(messageLog[0].textWidth, MeasureTextWidth(messageLog[0].text, length, 0));
    EXPECT_GT(messageLog[0].textWidth, 0);
}

TEST_F(MessageLog, OverlongMessageIsCutOnACharacterBoundary) {
    // 1022 single bytes and then a double-byte character that would end at
    // byte 1024: the character goes, not half of it.
    std::string text(1022, 'a');
    text += "あい";
    addLogLine(0, "%s", text.c_str());
    EXPECT_EQ(std::strlen(messageLog[0].text), 1022u);
    EXPECT_EQ(std::string(messageLog[0].text), std::string(1022, 'a'));

    // 1021 single bytes: the first double-byte character still fits whole.
    addLogLine(0, "%s", (std::string(1021, 'b') + "あい").c_str());
    EXPECT_EQ(std::string(messageLog[1].text), std::string(1021, 'b') + "あ");
}

TEST_F(MessageLog, BoxOnlyStrictlyAboveHundredTen) {
    messageLog = {lineAt(109.8, 0, "boxed"), lineAt(120.0, 0, "plain")};
    messageLog[1].y = 110.0;
    drawMessageLog();

    const std::vector<DrawCall>& calls = headless::trace();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DrawCall::BlendMode);
    EXPECT_EQ(calls[0].flag, 1);
    EXPECT_EQ(calls[0].flag2, 128);
    EXPECT_EQ(calls[1].kind, DrawCall::Rectangle);
    EXPECT_EQ(calls[1].x1, 5);
    EXPECT_EQ(calls[1].y1, 109);
    EXPECT_EQ(calls[1].x2, 25);
    EXPECT_EQ(calls[1].y2, 119);
    EXPECT_EQ(calls[1].colour, MakeColour(128, 128, 128));
    EXPECT_EQ(calls[1].flag, 1);
    EXPECT_EQ(calls[2].kind, DrawCall::BlendMode);
    EXPECT_EQ(calls[2].flag, 0);
    EXPECT_EQ(calls[2].flag2, 0);
    EXPECT_EQ(calls[3].kind, DrawCall::Text);
    EXPECT_EQ(calls[3].text, "boxed");
    EXPECT_EQ(calls[3].x1, 5);
    EXPECT_EQ(calls[3].y1, 109);
    // The line at exactly 110 has no box.
    EXPECT_EQ(calls[4].kind, DrawCall::Text);
    EXPECT_EQ(calls[4].text, "plain");
    EXPECT_EQ(calls[4].y1, 110);

    EXPECT_NEAR(messageLog[0].y, 109.6, 1e-9);
    EXPECT_NEAR(messageLog[1].y, 109.8, 1e-9);
}

TEST_F(MessageLog, BoxBlendsGreyUnderTheText) {
    // Pixels right of the text but inside the box: half grey over black.
    messageLog = {lineAt(50.0, 0, "")};
    messageLog[0].textWidth = 30;
    drawMessageLog();
    const std::uint32_t inside = headless::pixel(20, 55);
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 64, 1);
    EXPECT_EQ(headless::pixel(35, 55), 0u);   // second corner exclusive
    EXPECT_EQ(headless::pixel(20, 60), 0u);
}

TEST_F(MessageLog, PercentSignInTheTextIsDrawnAsIs) {
    addLogLine(0, "%s", "50%d 100%%");
    drawMessageLog();
    std::vector<DrawCall> texts = callsOf(DrawCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "50%d 100%%");
}

TEST_F(MessageLog, ColourByKind) {
    struct Case { int kind; Colour colour; } cases[] = {
        {0, MakeColour(255, 255, 255)}, {1, MakeColour(192, 192, 255)},
        {2, MakeColour(128, 255, 128)}, {3, MakeColour(255, 255, 128)},
        {4, MakeColour(255, 192, 192)}, {6, MakeColour(255, 255, 255)},
        {-1, MakeColour(255, 255, 255)},
    };
    for (const Case& c : cases) messageLog.push_back(lineAt(150.0, c.kind));
    drawMessageLog();
    std::vector<DrawCall> texts = callsOf(DrawCall::Text);
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].colour, cases[i].colour) << cases[i].kind;
}

TEST_F(MessageLog, CyclingKindRunsThroughSevenPhases) {
    const Colour phases[7] = {MakeColour(255, 128, 128), MakeColour(200, 200, 128), MakeColour(200, 255, 128),
                              MakeColour(128, 255, 128), MakeColour(128, 200, 200), MakeColour(128, 128, 255),
                              MakeColour(200, 128, 200)};
    // Phase 0 for two frames, then three frames per phase, 0 again at 21.
    std::vector<int> expected = {0, 0};
    for (int phase = 1; phase < 7; ++phase) expected.insert(expected.end(), 3, phase);
    expected.insert(expected.end(), {0, 0, 0, 1});
    messageLog = {lineAt(150.0, 5)};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        headless::clearTrace();
        drawMessageLog();
        std::vector<DrawCall> texts = callsOf(DrawCall::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].colour, phases[expected[frame]]) << "frame " << frame + 1;
    }
    EXPECT_EQ(messageLog[0].cycleCounter, static_cast<int>(expected.size()));
}

TEST_F(MessageLog, LinesGoOnlyOnceBelowMinusTen) {
    // -9.8 falls to exactly -10.0 and stays; the others fall below and go,
    // the two neighbours in one scan.
    messageLog = {lineAt(-9.9, 0, "a"), lineAt(-9.85, 0, "b"), lineAt(-9.8, 0, "c"), lineAt(-9.9, 0, "d"),
                  lineAt(20.0, 0, "e")};
    drawMessageLog();
    ASSERT_EQ(messageLog.size(), 2u);
    EXPECT_STREQ(messageLog[0].text, "c");
    EXPECT_EQ(messageLog[0].y, -10.0);
    EXPECT_STREQ(messageLog[1].text, "e");
    // All five were drawn in the frame they left.
    EXPECT_EQ(callsOf(DrawCall::Text).size(), 5u);

    drawMessageLog();
    ASSERT_EQ(messageLog.size(), 1u);
    EXPECT_STREQ(messageLog[0].text, "e");
}

TEST_F(MessageLog, ALineRisesTwoTenthsOfAPixelPerFrame) {
    addLogLine(0, "rise");
    for (int frame = 0; frame < 50; ++frame) drawMessageLog();
    EXPECT_NEAR(messageLog[0].y, 90.0, 1e-9);
    // Drawn at the truncated position: 100 - 0.2 * 49 = 90.2 on the last frame.
    std::vector<DrawCall> texts = callsOf(DrawCall::Text);
    ASSERT_EQ(texts.size(), 50u);
    EXPECT_EQ(texts.front().y1, 100);
    EXPECT_EQ(texts[1].y1, 99);
    EXPECT_EQ(texts[6].y1, 98);
    EXPECT_EQ(texts.back().y1, 90);
}

} // namespace
