// The status panel: the exact bytes of its lines, their places, the closing
// lines, and what is drawn without a current spell.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/ui/ui_fixture.h"
#include "ui/status_panel.h"

namespace {

using headless::DrawCall;
using uitest::callsOf;
using uitest::spellWithHitRate;
using uitest::sizeRunState;

class StatusPanel : public uitest::UiTest {
protected:
    // The second spell is current; its slot 1 holds 3.456 of knowledge and
    // its hit rate is 100 - (0.5 * 100 + 1.0 * 3.456 - 30) = 76.544.
    void setUpRun() {
        SpellRecord current = spellWithHitRate("Second", 1, 0.0, 4, 1);
        current.dodgeCoef = 0.5;
        current.patternCoef = 1.0;
        current.difficulty = 30.0;
        spells = {spellWithHitRate("First", 1, 10.0), current};
        sizeRunState(1);
        runState.dodgeSkill = 100.0;
        runState.patternSkill = {7.0, 3.456};
        runState.currentSpell = 1;
        runState.attemptNumber = 2;
        runState.lives = 1;
        runState.steps = 12;
        runState.continues = 3;
    }
    struct Line { int x; int y; std::string text; };
    static std::vector<Line> textLines() {
        std::vector<Line> out;
        for (const DrawCall& call : callsOf(DrawCall::Text)) {
            EXPECT_EQ(call.colour, MakeColour(255, 255, 255));
            out.push_back({call.x1, call.y1, call.text});
        }
        return out;
    }
};

TEST_F(StatusPanel, FourLinesWithTheirExactBytes) {
    setUpRun();
    drawStatusPanel();
    const std::vector<Line> lines = textLines();
    ASSERT_EQ(lines.size(), 4u);
    const Line expected[] = {
        {10, 5, "12　VS Second　残機：1　気合避け：100.00　パターン：3.46"},
        {10, 230, "Second　（2/4）"},
        {10, 250, "気合避け係数：0.5　パターン係数：1.0"},
        {10, 270, "難易度：30　被弾率：76.544%"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, expected[i].x) << i;
        EXPECT_EQ(lines[i].y, expected[i].y) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
    // The same danger line as code page 932 bytes: full-width colons, the
    // ideographic space, one percent sign.
    EXPECT_EQ(lines[3].text, "\x93\xef\x88\xd5\x93\x78\x81\x46" "30\x81\x40\x94\xed\x92\x65\x97\xa6\x81\x46"
                             "76.544%");
    EXPECT_EQ(lines[1].text, "Second\x81\x40\x81\x69" "2/4\x81\x6a");
}

TEST_F(StatusPanel, StatusBarImageDrawnOpaqueFirst) {
    // A screen-sized picture, black but for a red corner, saved and loaded
    // through the platform.
    DrawRectangle(0, 0, 4, 4, MakeColour(255, 0, 0), 1);
    ScratchFolder folder;
    const std::string file = folder.file("statusbar.png");
    ASSERT_TRUE(headless::saveFramebufferPng(file));
    statusBarImage = LoadImageFile(file.c_str(), 0);
    ASSERT_NE(statusBarImage, -1);
    DrawRectangle(0, 0, 400, 300, MakeColour(255, 255, 255), 1);
    headless::clearTrace();

    setUpRun();
    drawStatusPanel();
    const std::vector<DrawCall>& calls = headless::trace();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, DrawCall::Image);
    EXPECT_EQ(calls[0].image, statusBarImage);
    EXPECT_EQ(calls[0].x1, 0);
    EXPECT_EQ(calls[0].y1, 220);
    EXPECT_EQ(calls[0].flag, 0);
    EXPECT_EQ(headless::pixel(3, 223), MakeColour(255, 0, 0));
    EXPECT_EQ(headless::pixel(3, 219), MakeColour(255, 255, 255));
    // Black, the default transparent colour, is copied too.
    EXPECT_EQ(headless::pixel(390, 225), 0u);
}

TEST_F(StatusPanel, ClosingLinesOnlyWhenFinished) {
    setUpRun();
    drawStatusPanel();
    EXPECT_EQ(textLines().size(), 4u);

    headless::clearTrace();
    runState.finished = true;
    drawStatusPanel();
    const std::vector<Line> lines = textLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].y, 270);   // after the panel lines
    EXPECT_EQ(lines[4].x, 20);
    EXPECT_EQ(lines[4].y, 150);
    EXPECT_EQ(lines[4].text, "すべて終わった。　最終歩数：12　Continue：3");
    EXPECT_EQ(lines[5].x, 20);
    EXPECT_EQ(lines[5].y, 160);
    EXPECT_EQ(lines[5].text, "おめでとうございます。");
}

TEST_F(StatusPanel, HitRateAtTheClampedEnds) {
    struct Case { double hitRate; const char* line; } cases[] = {
        {0.0, "難易度：-100　被弾率：0.000%"},
        {100.0, "難易度：0　被弾率：100.000%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        spells = {spellWithHitRate("S", 1, c.hitRate)};
        sizeRunState(1);
        headless::clearTrace();
        drawStatusPanel();
        const std::vector<Line> lines = textLines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[3].text, c.line);
    }
}

TEST_F(StatusPanel, SlotOutsidePatternSkillShowsNoKnowledge) {
    setUpRun();
    spells[1].slot = 2;
    drawStatusPanel();
    const std::vector<Line> lines = textLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "12　VS Second　残機：1　気合避け：100.00　パターン：0.00");
}

TEST_F(StatusPanel, WithoutACurrentSpellOnlyTheCounters) {
    // An empty table, and a current position past the end of one.
    for (int tableSize : {0, 2}) {
        SCOPED_TRACE(tableSize);
        spells.assign(static_cast<std::size_t>(tableSize), spellWithHitRate("S", 1, 10.0));
        sizeRunState(0);
        runState.currentSpell = tableSize;
        runState.finished = true;
        runState.lives = 2;
        runState.dodgeSkill = 100.0;
        headless::clearTrace();
        drawStatusPanel();
        const std::vector<Line> lines = textLines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, "0　VS 　残機：2　気合避け：100.00　パターン：0.00");
        EXPECT_EQ(lines[1].y, 150);
        EXPECT_EQ(lines[2].y, 160);
    }
}

TEST_F(StatusPanel, LongNameCutOnACharacterBoundary) {
    // 1020 bytes of name: with the full-width space the spell line has 1022
    // bytes, and the full-width bracket would straddle the end.
    std::string name(1016, 'n');
    name += "ああ";
    spells = {spellWithHitRate(name.c_str(), 1, 10.0)};
    sizeRunState(1);
    drawStatusPanel();
    const std::vector<Line> lines = textLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].text, name + "　");
    EXPECT_EQ(lines[1].text.size(), 1022u);
}

} // namespace
