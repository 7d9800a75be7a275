// The simulated players of the balance tool: each looks at what the screen
// shows after every attempt (the practice menu's labels, and the status
// panel's current spell) and says which label it would click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

enum class Strategy { None, Ex, Stage, Greedy, Spell, Killer, Attentive };

const char* strategyName(Strategy strategy);
// Every strategy, in the order "all" plays them.
const std::vector<Strategy>& allStrategies();
// False for an unknown name; "all" gives every strategy in order.
bool parseStrategies(const std::string& name, std::vector<Strategy>& out);
// The names for a usage line: "none|ex|...|all".
std::string strategyNames();

// One player for one run. Call watch() once at the start of the run and
// after every attempt, then wantedLabel() for the label to click.
class Player {
public:
    explicit Player(Strategy strategy) : strategy_(strategy) {}

    // Takes in the screen after an attempt: a new death line means the run
    // died at the spell the status panel showed before it.
    void watch();
    // The practice label wanted now, by its position in practiceMenu, or -1
    // for none (keep the current target).
    int wantedLabel() const;
    // The spell at which the run died last, -1 before the first death.
    std::int32_t lastKiller() const { return lastKiller_; }

private:
    Strategy strategy_;
    std::int32_t shownSpell_ = -1;
    std::int32_t shownContinues_ = 0;
    std::int32_t lastKiller_ = -1;
};

// Does what a click on that label does: sets practiceTarget to its target
// and rebuilds the menu.
void clickLabel(int position);

} // namespace balance
