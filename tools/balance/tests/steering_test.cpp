// The balance tool chooses practice targets as a click would: for every
// choice it makes during real runs on the shipped course, a scripted mouse
// click on the same label through handleButtons leaves the same target and
// the same rebuilt menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "data/spell_table.h"
#include "data/unit_table.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "sim/attempt.h"
#include "sim/run_state.h"
#include "tools/balance/balance.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/message_log.h"
#include "ui/practice_menu.h"

namespace {

struct LabelView {
    std::string text;
    int x, y, width, target;
    Colour normalColour;
    bool pressed;
    bool operator==(const LabelView& o) const {
        return text == o.text && x == o.x && y == o.y && width == o.width && target == o.target &&
               normalColour == o.normalColour && pressed == o.pressed;
    }
};

std::vector<LabelView> menuView() {
    std::vector<LabelView> view;
    for (const MenuButton& b : practiceMenu)
        view.push_back({b.text, b.x, b.y, b.width, b.target, b.normalColour, b.pressed});
    return view;
}

class SteeringTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        SetScreenMode(400, 300, 32, 60);
        ASSERT_EQ(InitPlatform(), 0);
        SetTextSize(10);
        SetTextThickness(3);
        resetGameObjects();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(QUILLMERE_GAMEDATA), 0);
        loadSpellTable();
        loadUnitTable();
        ASSERT_EQ(chdir(here), 0);
        ASSERT_FALSE(spells.empty());
    }
    void TearDown() override {
        resetGameObjects();
        EndPlatform();
        headless::reset();
    }

    // One frame of the loop's input handling with the mouse as given.
    static void frame(int x, int y, int buttons) {
        headless::setMouse(x, y, buttons);
        ASSERT_EQ(ProcessMessage(), 0);
        handleButtons();
        PresentFrame();
    }

    // Clicks the label at `position` with the mouse: a frame with the button
    // up over it and one with it down, which it stays until the next click.
    static void mouseClick(int position) {
        const MenuButton& label = practiceMenu[static_cast<size_t>(position)];
        int x = label.x + 1, y = label.y + 1;
        frame(x, y, 0);
        frame(x, y, 1);
    }
};

TEST_F(SteeringTest, EveryChoiceEqualsAMouseClickOnItsLabel) {
    for (balance::Strategy strategy : balance::allStrategies()) {
        if (strategy == balance::Strategy::None) continue;
        SCOPED_TRACE(balance::strategyName(strategy));
        runState = RunState{};
        initRunState();
        rebuildPracticeMenu();
        headless::seedRandom(7);
        balance::Player player(strategy);
        player.watch();
        int clicks = 0;
        for (int attempt = 0; attempt < 3000 && !runState.finished; ++attempt) {
            int position = player.wantedLabel();
            if (position >= 0 && practiceMenu[static_cast<size_t>(position)].target != runState.practiceTarget) {
                const RunState before = runState;
                const std::vector<MenuButton> menuBefore = practiceMenu;
                balance::clickLabel(position);
                const int toolTarget = runState.practiceTarget;
                const std::vector<LabelView> toolMenu = menuView();

                runState = before;
                practiceMenu = menuBefore;
                mouseClick(position);
                ASSERT_EQ(runState.practiceTarget, toolTarget) << "attempt " << attempt;
                ASSERT_EQ(menuView(), toolMenu) << "attempt " << attempt;
                ++clicks;
            }
            resolveAttempt();
            messageLog.clear();
            player.watch();
        }
        // Every strategy changes its target at least once on this course.
        EXPECT_GT(clicks, 0);
    }
}

TEST_F(SteeringTest, StrategiesPickTheirLabels) {
    runState = RunState{};
    initRunState();
    rebuildPracticeMenu();
    const int n = static_cast<int>(spells.size());
    // Before the first attempt only the EX label is shown.
    ASSERT_EQ(practiceMenu.size(), 1u);
    for (balance::Strategy strategy : balance::allStrategies())
        EXPECT_EQ(balance::Player(strategy).wantedLabel(), strategy == balance::Strategy::None ? -1 : 0)
            << balance::strategyName(strategy);

    headless::scriptRandom({100000});  // no hit
    resolveAttempt();
    // Now the first stage is reached: its label and its spells' labels.
    int stage = balance::Player(balance::Strategy::Stage).wantedLabel();
    ASSERT_GE(stage, 0);
    EXPECT_EQ(practiceMenu[static_cast<size_t>(stage)].target, n + spells[0].stage);
    int greedy = balance::Player(balance::Strategy::Greedy).wantedLabel();
    ASSERT_GE(greedy, 0);
    int riskiest = practiceMenu[static_cast<size_t>(greedy)].target;
    ASSERT_LT(riskiest, n);
    for (const MenuButton& label : practiceMenu) {
        if (label.target < n) {
            EXPECT_LE(100.0 - successRate(spells[static_cast<size_t>(label.target)]),
                      100.0 - successRate(spells[static_cast<size_t>(riskiest)]));
        }
    }
}

// A small course in place of the shipped one: stage 1 holds Early (hit
// rate 10 %) and Wall (30 %), stage 2 a spell that cannot be failed.
void useSmallCourse() {
    auto spell = [](std::int32_t slot, std::int32_t stage, double difficulty, std::int32_t attempts) {
        SpellRecord record;
        record.slot = slot;
        char name[16];
        std::snprintf(name, sizeof name, "S%d", slot);
        record.name = name;
        record.stage = stage;
        record.dodgeCoef = 1.0;
        record.patternCoef = 1.0;
        record.difficulty = difficulty;
        record.attemptsNeeded = attempts;
        return record;
    };
    spells = {spell(0, 1, 10, 3), spell(1, 1, 30, 3), spell(2, 2, 0, 1)};
    runState = RunState{};
    initRunState();
    // EX is trained, so that only EX and the attempts move the skills.
    runState.practiceTarget = 3 + runState.maxStage + 1;
    rebuildPracticeMenu();
}

// Plays attempts with the given random numbers (0 hits, 100000 misses),
// letting every player watch after each one.
void play(const std::vector<balance::Player*>& players, std::vector<int> randoms) {
    headless::scriptRandom(randoms);
    for (size_t i = 0; i < randoms.size(); ++i) {
        resolveAttempt();
        messageLog.clear();
        for (balance::Player* player : players) player->watch();
    }
}

std::int32_t wantedTarget(const balance::Player& player) {
    int label = player.wantedLabel();
    return label < 0 ? -1 : practiceMenu[static_cast<size_t>(label)].target;
}

TEST_F(SteeringTest, KillerAndAttentivePlayersReactToDeaths) {
    useSmallCourse();
    const std::int32_t ex = 3 + runState.maxStage + 1;
    balance::Player killer(balance::Strategy::Killer), attentive(balance::Strategy::Attentive),
        spell(balance::Strategy::Spell);
    const std::vector<balance::Player*> players = {&killer, &attentive, &spell};
    for (balance::Player* player : players) player->watch();
    // A hit at Early, no death yet: the killer and the attentive player
    // train EX, the spell player the spell it stands at.
    play(players, {0});
    EXPECT_EQ(killer.lastKiller(), -1);
    EXPECT_EQ(wantedTarget(killer), ex);
    EXPECT_EQ(wantedTarget(attentive), ex);
    EXPECT_EQ(wantedTarget(spell), 0);

    // Two more hits at Early: the run dies there. Early is not the riskiest
    // of its stage, so only the killer practises it.
    play(players, {0, 0});
    ASSERT_EQ(runState.continues, 1);
    EXPECT_EQ(killer.lastKiller(), 0);
    EXPECT_EQ(attentive.lastKiller(), 0);
    EXPECT_EQ(wantedTarget(killer), 0);
    EXPECT_EQ(wantedTarget(attentive), ex);

    // Early passed, three hits at Wall: both practise Wall.
    play(players, {100000, 100000, 100000, 0});
    EXPECT_EQ(wantedTarget(spell), 1);
    play(players, {0, 0});
    ASSERT_EQ(runState.continues, 2);
    EXPECT_EQ(killer.lastKiller(), 1);
    EXPECT_EQ(attentive.lastKiller(), 1);
    EXPECT_EQ(wantedTarget(killer), 1);
    EXPECT_EQ(wantedTarget(attentive), 1);

    // Wall now below Early (2.5 % against 6.9 %): the attentive player goes
    // back to EX.
    runState.patternSkill[1] = 25.0;
    rebuildPracticeMenu();
    EXPECT_EQ(wantedTarget(killer), 1);
    EXPECT_EQ(wantedTarget(attentive), ex);
    // Wall safe: its label is gone, and the killer trains EX again.
    runState.patternSkill[1] = 30.0;
    rebuildPracticeMenu();
    EXPECT_EQ(wantedTarget(killer), ex);
    EXPECT_EQ(wantedTarget(attentive), ex);
}

// Forty risky spells of one stage, the riskiest last: the column runs on
// past the bottom of the screen, where the game handles no label. The
// players choose among the labels on the screen, and a mouse click on the
// chosen one, in the menu as the game builds it, selects it.
TEST_F(SteeringTest, LabelsPastTheBottomOfTheScreenAreNotChosen) {
    spells.clear();
    for (std::int32_t i = 0; i < 40; ++i) {
        SpellRecord record;
        record.slot = i;
        record.name = ("S" + std::to_string(i)).c_str();
        record.stage = 1;
        record.dodgeCoef = 1.0;
        record.patternCoef = 1.0;
        record.difficulty = 10 + i;  // hit rate 10 + i %
        record.attemptsNeeded = 1;
        spells.push_back(record);
    }
    runState = RunState{};
    initRunState();
    runState.stageReached[1] = true;
    runState.currentSpell = 39;
    rebuildPracticeMenu();
    ASSERT_GE(practiceMenu[39].y, kScreenHeight);

    const int greedy = balance::Player(balance::Strategy::Greedy).wantedLabel();
    ASSERT_GE(greedy, 0);
    const MenuButton label = practiceMenu[static_cast<size_t>(greedy)];
    EXPECT_EQ(label.target, 25);   // the riskiest of the rows on the screen
    EXPECT_EQ(wantedTarget(balance::Player(balance::Strategy::Spell)), 40 + runState.maxStage + 1);

    rebuildPracticeMenu();
    frame(label.x + 1, label.y + 1, 0);
    frame(label.x + 1, label.y + 1, 1);
    frame(-10, -10, 0);
    EXPECT_EQ(runState.practiceTarget, label.target);
}

TEST_F(SteeringTest, RunsAreReproducibleAndIndependentOfEachOther) {
    const std::uint64_t seed = balance::runSeed(1, 3);
    balance::RunResult first = balance::playRun(balance::Strategy::Greedy, seed, 20000);
    balance::playRun(balance::Strategy::Ex, balance::runSeed(1, 4), 20000);
    balance::RunResult again = balance::playRun(balance::Strategy::Greedy, seed, 20000);
    EXPECT_TRUE(first.finished);
    EXPECT_EQ(first.attempts, again.attempts);
    EXPECT_EQ(first.continues, again.continues);
    // The log is emptied after every attempt, however many deaths.
    EXPECT_GT(first.continues, 0);
    EXPECT_TRUE(messageLog.empty());
}

} // namespace
