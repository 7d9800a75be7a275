// The practice menu: which labels are built, their texts, places, targets,
// colours and widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/practice_menu.h"
#include "data/records.h"
#include "sim/run_state.h"

namespace {

using uitest::spellWithHitRate;
using uitest::sizeRunState;

class PracticeMenu : public uitest::UiTest {};

const Colour white = MakeColour(255, 255, 255);
const Colour chosen = MakeColour(128, 192, 128);
const Colour hover = MakeColour(128, 255, 128);

void expectLabel(const MenuButton& label, const std::string& text, int x, int y, int target, Colour normal) {
    EXPECT_EQ(std::string(label.text), text);
    EXPECT_EQ(label.x, x);
    EXPECT_EQ(label.y, y);
    EXPECT_EQ(label.target, target);
    EXPECT_EQ(label.width, 5 * static_cast<int>(std::strlen(label.text)));
    EXPECT_TRUE(label.visible);
    EXPECT_TRUE(label.pressed);
    EXPECT_EQ(label.normalColour, normal);
    EXPECT_EQ(label.hoverColour, hover);
}

TEST_F(PracticeMenu, AtStartOnlyTheExLabel) {
    spells = {spellWithHitRate("A", 1, 50.0), spellWithHitRate("B", 2, 50.0), spellWithHitRate("C", 3, 50.0)};
    sizeRunState(3);
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 1u);
    expectLabel(practiceMenu[0], "EXステージ", 10, 40, 3 + 3 + 1, white);
    EXPECT_EQ(practiceMenu[0].width, 50);
    EXPECT_EQ(std::string(practiceMenu[0].text), "\x45\x58\x83\x58\x83\x65\x81\x5b\x83\x57");
}

TEST_F(PracticeMenu, SpellLabelTextAndWidth) {
    // Pattern knowledge 12.34 and hit rate 45.6789.
    spells = {spellWithHitRate("Spell", 1, 45.6789, 3, 1)};
    sizeRunState(1);
    runState.patternSkill = {0.0, 12.34};
    runState.stageReached[1] = true;
    runState.practiceTarget = 5;
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 2u);
    expectLabel(practiceMenu[0], "Spell（PAT：12.3　被弾：45.679）", 100, 40, 0, white);
    EXPECT_EQ(std::strlen(practiceMenu[0].text), 32u);
    EXPECT_EQ(practiceMenu[0].width, 160);
    // The full-width brackets, colons and the ideographic space, byte for byte.
    EXPECT_EQ(std::string(practiceMenu[0].text),
              "Spell\x81\x69PAT\x81\x46" "12.3\x81\x40\x94\xed\x92\x65\x81\x46" "45.679\x81\x6a");
    // maxStage 1: no stage labels, the EX label right at the top.
    expectLabel(practiceMenu[1], "EXステージ", 10, 40, 1 + 1 + 1, white);
}

TEST_F(PracticeMenu, SpellsOfReachedStagesThatCanStillBeFailed) {
    spells = {spellWithHitRate("a", 1, 10.0), spellWithHitRate("b", 2, 20.0), spellWithHitRate("safe", 1, 0.0),
              spellWithHitRate("c", 1, 0.5), spellWithHitRate("d", 3, 30.0)};
    sizeRunState(3);
    runState.stageReached[1] = true;
    runState.stageReached[3] = true;   // maxStage's spells, but no label of its own
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 5u);
    // Rows close up over the skipped spells.
    expectLabel(practiceMenu[0], "a（PAT：0.0　被弾：10.000）", 100, 40, 0, chosen);
    expectLabel(practiceMenu[1], "c（PAT：0.0　被弾：0.500）", 100, 50, 3, white);
    expectLabel(practiceMenu[2], "d（PAT：0.0　被弾：30.000）", 100, 60, 4, white);
    expectLabel(practiceMenu[3], "1ステージ", 10, 40, 5 + 1, white);
    expectLabel(practiceMenu[4], "EXステージ", 10, 50, 5 + 3 + 1, white);
}

TEST_F(PracticeMenu, StageLabelsForReachedStagesBelowTheHighest) {
    spells = {spellWithHitRate("x", 5, 50.0), spellWithHitRate("y", 5, 50.0)};
    sizeRunState(5);
    runState.stageReached[1] = true;
    runState.stageReached[3] = true;
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 3u);
    expectLabel(practiceMenu[0], "1ステージ", 10, 40, 2 + 1, white);
    expectLabel(practiceMenu[1], "3ステージ", 10, 50, 2 + 3, white);
    expectLabel(practiceMenu[2], "EXステージ", 10, 60, 2 + 6, white);
    EXPECT_EQ(practiceMenu[0].width, 45);

    runState.maxStage = 13;
    runState.stageReached.assign(14, false);
    runState.stageReached[12] = true;
    runState.stageReached[0] = true;
    runState.practiceTarget = 2 + 12;
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 3u);
    expectLabel(practiceMenu[0], "0ステージ", 10, 40, 2, white);
    expectLabel(practiceMenu[1], "12ステージ", 10, 50, 14, chosen);
    EXPECT_EQ(practiceMenu[1].width, 50);
}

TEST_F(PracticeMenu, MaxStageZeroHasNoStageLabels) {
    spells = {spellWithHitRate("s", 0, 40.0)};
    sizeRunState(0);
    runState.stageReached[0] = true;
    runState.practiceTarget = 2;
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 2u);
    expectLabel(practiceMenu[0], "s（PAT：0.0　被弾：40.000）", 100, 40, 0, white);
    expectLabel(practiceMenu[1], "EXステージ", 10, 40, 2, chosen);
}

TEST_F(PracticeMenu, OutOfRangeSlotsAndStagesReadNothing) {
    // A slot past patternSkill shows no knowledge; stages outside
    // stageReached are never reached; a maxStage larger than the flags ends
    // the stage scan at the flags.
    spells = {spellWithHitRate("far", 1, 30.0, 1, 99), spellWithHitRate("neg", -1, 30.0, 1, -5),
              spellWithHitRate("high", 1000, 30.0)};
    sizeRunState(1);
    runState.stageReached[1] = true;
    runState.maxStage = 2000000000;
    rebuildPracticeMenu();
    ASSERT_EQ(practiceMenu.size(), 3u);
    expectLabel(practiceMenu[0], "far（PAT：0.0　被弾：30.000）", 100, 40, 0, chosen);
    expectLabel(practiceMenu[1], "1ステージ", 10, 40, 3 + 1, white);
    expectLabel(practiceMenu[2], "EXステージ", 10, 50, 3 + 2000000000 + 1, white);
}

TEST_F(PracticeMenu, LongNameIsCutOnACharacterBoundary) {
    // Only 99 bytes fit; the double-byte bracket after the name either fits
    // whole or goes whole.
    struct Case { int nameBytes; std::string expected; } cases[] = {
        {98, std::string(98, 'n')},
        {97, std::string(97, 'n') + "（"},
        {96, std::string(96, 'n') + "（P"},
        {200, std::string(99, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        spells = {spellWithHitRate(std::string(c.nameBytes, 'n').c_str(), 1, 30.0)};
        sizeRunState(1);
        runState.stageReached[1] = true;
        rebuildPracticeMenu();
        ASSERT_EQ(practiceMenu.size(), 2u);
        EXPECT_EQ(std::string(practiceMenu[0].text), c.expected);
        EXPECT_EQ(practiceMenu[0].width, 5 * static_cast<int>(c.expected.size()));
    }
    // A double-byte name cut between characters, never inside one.
    std::string name;
    for (int i = 0; i < 60; ++i) name += "あ";
    spells = {spellWithHitRate(("x" + name).c_str(), 1, 30.0)};
    rebuildPracticeMenu();
    std::string expected = "x";
    for (int i = 0; i < 49; ++i) expected += "あ";
    EXPECT_EQ(std::string(practiceMenu[0].text), expected);
}

} // namespace

// The label's numbers are written without printf; they must come out exactly
// as "%.1f" and "%.3f" write them, rounding cases included.
TEST_F(PracticeMenu, SpellLabelNumbersMatchPrintf) {
    const double patterns[] = {0.0, 0.05, 0.15, 0.25, 0.35, 1.45, 2.5, 12.34, 99.95, 1234.55, 1e9 + 0.05};
    const double rates[] = {0.0005, 0.0015, 0.0025, 1.2345, 12.3455, 45.6789, 50.0, 99.9995, 100.0};
    std::uint64_t state = 88172645463325252ull;
    std::vector<std::pair<double, double>> cases;
    for (double p : patterns)
        for (double h : rates) cases.push_back({p, h});
    for (int i = 0; i < 2000; ++i) {
        state ^= state << 13; state ^= state >> 7; state ^= state << 17;
        cases.push_back({static_cast<double>(state % 10000000) / 1000.0,
                         static_cast<double>((state >> 24) % 100000) / 997.0 + 0.0001});
    }
    for (const auto& [pattern, rate] : cases) {
        spells = {spellWithHitRate("名前", 0, rate)};
        sizeRunState(1);
        runState.patternSkill = {pattern};
        runState.stageReached[0] = true;
        rebuildPracticeMenu();
        ASSERT_EQ(practiceMenu.size(), 3u);
        char expected[1200];
        std::snprintf(expected, sizeof expected, "%s（PAT：%.1f　被弾：%.3f）", spells[0].name.c_str(), pattern,
                      100.0 - successRate(spells[0]));
        char cut[kLabelCapacity];
        copyRecordText(cut, kLabelCapacity, expected);
        ASSERT_EQ(std::string(practiceMenu[0].text), std::string(cut)) << pattern << " " << rate;
    }
}

namespace {

// 60 risky spells in 40 stages, every stage reached: both columns run past
// the bottom of the screen (26 rows fit).
void setUpLongMenu() {
    spells.clear();
    for (int i = 0; i < 60; ++i)
        spells.push_back(spellWithHitRate(("s" + std::to_string(i)).c_str(), i * 40 / 60, 50.0));
    sizeRunState(40);
    runState.stageReached.assign(runState.stageReached.size(), true);
    runState.practiceTarget = 7;
}

std::vector<MenuButton> readWholeMenu() { return practiceMenu; }

// A frame of the label walk with the button as given, the pointer over no
// label; returns how many labels it drew.
std::size_t labelFrame(int buttons) {
    headless::setMouse(390, 5, buttons);
    headless::clearTrace();
    handleButtons();
    PresentFrame();
    return uitest::callsOf(headless::DrawCall::Text).size();
}

TEST_F(PracticeMenu, ALongMenuReadsAsTheWholeOneAndDrawsOnlyWhatIsOnTheScreen) {
    setUpLongMenu();
    practiceMenu.setBuildWhole(true);
    rebuildPracticeMenu();
    const std::size_t drawnWhole = labelFrame(0);
    const std::vector<MenuButton> whole = readWholeMenu();
    practiceMenu.setBuildWhole(false);

    rebuildPracticeMenu();
    // Spell labels on rows 0..25 and stage labels on rows 0..25.
    EXPECT_EQ(labelFrame(0), 26u + 26u);
    EXPECT_EQ(drawnWhole, whole.size());
    const std::vector<MenuButton> lazy = readWholeMenu();
    ASSERT_EQ(lazy.size(), 60u + 40u + 1u);
    ASSERT_EQ(lazy.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(lazy[i].text), std::string(whole[i].text));
        EXPECT_EQ(lazy[i].x, whole[i].x);
        EXPECT_EQ(lazy[i].y, whole[i].y);
        EXPECT_EQ(lazy[i].width, whole[i].width);
        EXPECT_EQ(lazy[i].target, whole[i].target);
        EXPECT_EQ(lazy[i].visible, whole[i].visible);
        // Released in the frame: every label, on the screen or not.
        EXPECT_FALSE(lazy[i].pressed);
        EXPECT_FALSE(whole[i].pressed);
        EXPECT_EQ(lazy[i].normalColour, whole[i].normalColour);
        EXPECT_EQ(lazy[i].hoverColour, whole[i].hoverColour);
    }
    EXPECT_EQ(lazy[7].normalColour, chosen);
    EXPECT_EQ(lazy.back().y, 40 + 10 * 40);   // EX below the 40 stage labels, off the screen
}

TEST_F(PracticeMenu, ALongMenuCountsWithoutBeingRead) {
    setUpLongMenu();
    rebuildPracticeMenu();
    EXPECT_FALSE(practiceMenu.empty());
    EXPECT_EQ(practiceMenu.size(), 60u + 40u + 1u);
    // A press held over no label: the labels off the screen are held too.
    labelFrame(1);
    const std::vector<MenuButton> held = readWholeMenu();
    for (const MenuButton& label : held) EXPECT_TRUE(label.pressed);
}

// A frame of the label walk with the pointer at (x, y); returns how many
// labels it drew.
std::size_t labelFrameAt(int x, int y, int buttons) {
    headless::setMouse(x, y, buttons);
    headless::clearTrace();
    handleButtons();
    PresentFrame();
    return uitest::callsOf(headless::DrawCall::Text).size();
}

// Around a stage column exactly as long as the screen (26 rows): the frame
// draws the labels that lie on the screen, all of them, and no other, and a
// press just below the picture chooses nothing, while one on the last row
// chooses that row's label (EX below 25 stages, a stage below more).
TEST_F(PracticeMenu, TheStageColumnIsDrawnAndClickedAsFarAsTheScreenGoes) {
    const struct {
        int stages;
        std::size_t drawn;
        std::int32_t lastRowTarget;   // n = 0 spells: stage s is s, EX is maxStage + 1
    } cases[] = {
        {25, 26, 25 + 1 + 1},
        {26, 26, 25},
        {27, 26, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stages);
        spells.clear();
        sizeRunState(c.stages + 1);
        for (int s = 0; s < c.stages; ++s) runState.stageReached[static_cast<std::size_t>(s)] = true;
        runState.practiceTarget = -1;
        rebuildPracticeMenu();
        EXPECT_EQ(labelFrameAt(15, 301, 0), c.drawn);
        labelFrameAt(15, 301, 1);
        EXPECT_EQ(runState.practiceTarget, -1);
        labelFrameAt(15, 301, 0);
        labelFrameAt(15, 291, 1);
        EXPECT_EQ(runState.practiceTarget, c.lastRowTarget);
    }
}

} // namespace

namespace {

SpellRecord spellWith(const char* name, double dodgeCoef, double difficulty, double patternCoef = 0.0) {
    SpellRecord spell = spellWithHitRate(name, 0, 50.0);
    spell.dodgeCoef = dodgeCoef;
    spell.patternCoef = patternCoef;
    spell.difficulty = difficulty;
    return spell;
}

// The spell labels of a frame as drawn (the labels on the screen, among
// which the spells retired are stepped over), by their first letters.
std::vector<std::string> spellLabelTexts() {
    labelFrame(0);
    std::vector<std::string> texts;
    for (const headless::DrawCall& call : uitest::callsOf(headless::DrawCall::Text))
        if (call.x1 == 100) texts.push_back(call.text.substr(0, 1));
    return texts;
}

// Spells that can no longer be failed are stepped over by later rebuilds;
// one with a negative coefficient may come back, and so does every spell
// when the skills are set back by hand.
TEST_F(PracticeMenu, SpellsThatCannotBeFailedAnyMoreStayOut) {
    spells = {spellWith("a", 1.0, -10.0),     // 100 % now, and for good
              spellWith("b", -1.0, -300.0),   // 100 % now, less as dodging grows
              spellWith("c", 0.5, 10.0),      // 40 %
              spellWith("d", 0.0, -100.0, -1.0)};   // 100 % now, less as its pattern is learnt
    sizeRunState(1);
    runState.stageReached[0] = true;
    runState.dodgeSkill = 100.0;
    rebuildPracticeMenu();
    EXPECT_EQ(spellLabelTexts(), (std::vector<std::string>{"c"}));
    rebuildPracticeMenu();
    EXPECT_EQ(spellLabelTexts(), (std::vector<std::string>{"c"}));

    runState.dodgeSkill = 250.0;   // b: 50 %; a and c: 100 %
    rebuildPracticeMenu();
    EXPECT_EQ(spellLabelTexts(), (std::vector<std::string>{"b"}));

    runState.dodgeSkill = 50.0;    // by hand: a 60 %, c 15 %, b 100 %
    rebuildPracticeMenu();
    EXPECT_EQ(spellLabelTexts(), (std::vector<std::string>{"a", "c"}));

    runState.patternSkill[0] = 10.0;   // d: 90 %
    rebuildPracticeMenu();
    EXPECT_EQ(spellLabelTexts(), (std::vector<std::string>{"a", "c", "d"}));
}

} // namespace
