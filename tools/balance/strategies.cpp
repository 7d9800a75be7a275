// The simulated players. Every choice is a label of the real practice menu;
// what a player reads is what the screen shows: a label's hit rate is
// 100 - successRate of its spell, as the label's text prints it.
#include "tools/balance/strategies.h"

#include <cstddef>

#include "data/records.h"
#include "sim/practice_target.h"
#include "sim/run_state.h"
#include "ui/layout.h"
#include "ui/practice_menu.h"

namespace balance {

const std::vector<Strategy>& allStrategies() {
    static const std::vector<Strategy> all = {Strategy::None,  Strategy::Ex,     Strategy::Stage,
                                              Strategy::Greedy, Strategy::Spell, Strategy::Killer,
                                              Strategy::Attentive};
    return all;
}

const char* strategyName(Strategy strategy) {
    switch (strategy) {
    case Strategy::None: return "none";
    case Strategy::Ex: return "ex";
    case Strategy::Stage: return "stage";
    case Strategy::Greedy: return "greedy";
    case Strategy::Spell: return "spell";
    case Strategy::Killer: return "killer";
    case Strategy::Attentive: return "attentive";
    }
    return "?";
}

bool parseStrategies(const std::string& name, std::vector<Strategy>& out) {
    if (name == "all") {
        out = allStrategies();
        return true;
    }
    for (Strategy strategy : allStrategies()) {
        if (name == strategyName(strategy)) {
            out.assign(1, strategy);
            return true;
        }
    }
    return false;
}

std::string strategyNames() {
    std::string names;
    for (Strategy strategy : allStrategies()) names += std::string(strategyName(strategy)) + "|";
    return names + "all";
}

void clickLabel(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= practiceMenu.size()) return;
    choosePracticeLabel(practiceMenu[static_cast<std::size_t>(position)]);
}

namespace {

// A position in the spell table.
bool isSpell(std::int64_t index) { return index >= 0 && index < static_cast<std::int64_t>(spells.size()); }

bool names(const MenuButton& label, PracticeTarget::Kind kind) { return practiceTargetOf(label.target).kind == kind; }

// A label the player sees and can click: one that lies on the screen. A long
// column runs on past the bottom edge, and the game handles only the labels
// on the screen.
bool shown(const MenuButton& label) { return label.visible && label.y < kScreenHeight; }

bool isSpellLabel(const MenuButton& label) { return shown(label) && names(label, PracticeTarget::Spell); }

// The position of a spell label's spell.
std::int64_t spellOf(const MenuButton& label) { return practiceTargetOf(label.target).index; }

double hitRate(std::int64_t spell) { return 100.0 - successRate(spells[static_cast<std::size_t>(spell)]); }

// The shown label whose target names the spell at that position, or the
// stage; the shown EX label. -1 when there is none.
int findLabel(PracticeTarget::Kind kind, std::int64_t index) {
    for (std::size_t i = 0; i < practiceMenu.size(); ++i) {
        if (!shown(practiceMenu[i])) continue;
        const PracticeTarget target = practiceTargetOf(practiceMenu[i].target);
        if (target.kind == kind && target.index == index) return static_cast<int>(i);
    }
    return -1;
}

int findSpellLabel(std::int64_t spell) { return findLabel(PracticeTarget::Spell, spell); }
int findStageLabel(std::int64_t stage) { return findLabel(PracticeTarget::Stage, stage); }
int findExLabel() { return findLabel(PracticeTarget::Ex, 0); }

// A label if there is one, else the EX label.
int orEx(int label) { return label >= 0 ? label : findExLabel(); }

// The shown spell label whose spell has the highest hit rate (the first of
// equals in menu order), or -1 when no spell label is shown.
int riskiestSpellLabel() {
    int best = -1;
    double bestHitRate = 0.0;
    for (std::size_t i = 0; i < practiceMenu.size(); ++i) {
        if (!isSpellLabel(practiceMenu[i])) continue;
        double rate = hitRate(spellOf(practiceMenu[i]));
        if (best < 0 || rate > bestHitRate) {
            best = static_cast<int>(i);
            bestHitRate = rate;
        }
    }
    return best;
}

// The stage of the spell the status panel shows, or -1.
std::int64_t currentStage() {
    return isSpell(runState.currentSpell) ? spells[static_cast<std::size_t>(runState.currentSpell)].stage : -1;
}

// Whether no shown spell label of the spell's stage has a higher hit rate:
// the spell stands out in its stage.
bool riskiestOfItsStage(std::int64_t spell) {
    const std::int32_t stage = spells[static_cast<std::size_t>(spell)].stage;
    const double rate = hitRate(spell);
    for (const MenuButton& label : practiceMenu)
        if (isSpellLabel(label) && spells[static_cast<std::size_t>(spellOf(label))].stage == stage &&
            hitRate(spellOf(label)) > rate)
            return false;
    return true;
}

} // namespace

void Player::watch() {
    if (runState.continues != shownContinues_ && isSpell(shownSpell_)) lastKiller_ = shownSpell_;
    shownContinues_ = runState.continues;
    shownSpell_ = runState.currentSpell;
}

int Player::wantedLabel() const {
    switch (strategy_) {
    case Strategy::None:
        return -1;
    case Strategy::Ex:
        return findExLabel();
    case Strategy::Stage: {
        const std::int64_t stage = currentStage();
        return orEx(stage >= 0 ? findStageLabel(stage) : -1);
    }
    case Strategy::Greedy:
        return orEx(riskiestSpellLabel());
    case Strategy::Spell:
        return orEx(findSpellLabel(runState.currentSpell));
    case Strategy::Killer:
        return orEx(lastKiller_ >= 0 ? findSpellLabel(lastKiller_) : -1);
    case Strategy::Attentive: {
        // The spell that killed the run, while it is the riskiest of its
        // stage: a pattern that dodging alone will not get past.
        int killer = lastKiller_ >= 0 ? findSpellLabel(lastKiller_) : -1;
        if (killer >= 0 && riskiestOfItsStage(lastKiller_)) return killer;
        return findExLabel();
    }
    }
    return -1;
}

} // namespace balance
