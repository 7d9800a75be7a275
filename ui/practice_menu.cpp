// The practice menu: clickable labels that choose the practice target.
#include "ui/practice_menu.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/records.h"
#include "sim/practice_target.h"
#include "sim/run_state.h"
#include "ui/layout.h"
#include "ui/text_fit.h"

PracticeMenuList practiceMenu;

namespace {

constexpr std::size_t noLimit = SIZE_MAX;

// The column of each kind of label: the spells' at x 100, the stages' and
// EX's at x 10.
int columnX(PracticeTarget::Kind kind) { return kind == PracticeTarget::Spell ? kSpellColumnX : kStageColumnX; }

// A label with the given text (cut to fit) for what, in its column's given
// row, coloured by whether it is the chosen target; held when the left
// button was down as the controls last saw it.
MenuButton makeLabel(const char* text, const PracticeTarget& what, std::size_t row, bool held) {
    MenuButton label{};
    copyRecordText(label.text, kLabelCapacity, text);
    label.x = columnX(what.kind);
    label.y = kMenuFirstRowY + kMenuRowHeight * static_cast<int>(row);
    label.width = kTextByteWidth * static_cast<std::int32_t>(std::strlen(label.text));
    const std::int32_t target = practiceTargetFor(what);
    label.target = target;
    label.visible = true;
    // A press already going on when the label is made (the click that
    // rebuilt the menu, a button held through an attempt) does not click it;
    // a press that begins after it does, even in the frame of the rebuild.
    label.pressed = held;
    label.normalColour = (target == runState.practiceTarget) ? MakeColour(128, 192, 128)
                                                             : MakeColour(255, 255, 255);
    label.hoverColour = MakeColour(128, 255, 128);
    return label;
}

// Appends text at end, stopping before limit; returns the new end.
char* appendText(char* end, char* limit, const char* text) {
    while (*text != '\0' && end < limit) *end++ = *text++;
    return end;
}

// Room for a spell label's whole text: a name of up to 1023 bytes, the
// numbers and the brackets.
constexpr int spellTextCapacity = kTextCapacity + 64;

// The text of a spell's label, as "%s（PAT：%.1f　被弾：%.3f）" formats it;
// makeLabel cuts it to the label's size.
void spellLabelText(char* whole, const char* name, double pattern, double hitRate) {
    char* const limit = whole + spellTextCapacity - 1;
    char* end = appendText(whole, limit, name);
    end = appendText(end, limit, "（PAT：");
    // The numbers exactly as printf's "%.Nf" writes them, far faster.
    end = FixedToText(end, limit, pattern, 1);
    end = appendText(end, limit, "　被弾：");
    end = FixedToText(end, limit, hitRate, 3);
    end = appendText(end, limit, "）");
    *end = '\0';
}

bool hasSpellLabel(const SpellRecord& spell) {
    return stageFlag(spell.stage) && 100.0 - successRate(spell) != 0.0;
}

// Stepping over the spells that can no longer be failed (they have no label
// whatever the stage flags say), so that a rebuild costs the labels it
// makes, not the length of the table. The skips are forgotten when the
// table's index is made again or the skills have been set back by hand.
class RetiredSpells {
public:
    RetiredSpells() {
        if (runState.retiredSkip.size() != spells.size() + 1 ||
            runState.dodgeSkill < runState.retiredAtDodge) {
            std::vector<std::int32_t>().swap(runState.retiredSkip);
            runState.retiredSpells = 0;
        }
        runState.retiredAtDodge = runState.dodgeSkill;
    }
    // The first spell at or after i not known to be retired.
    std::size_t next(std::size_t i) {
        std::vector<std::int32_t>& skip = runState.retiredSkip;
        if (skip.empty()) return i;
        std::size_t end = i;
        while (static_cast<std::size_t>(skip[end]) != end) end = static_cast<std::size_t>(skip[end]);
        while (i != end) {
            const std::size_t after = static_cast<std::size_t>(skip[i]);
            skip[i] = static_cast<std::int32_t>(end);
            i = after;
        }
        return end;
    }
    // Spells [from, to) all retired: one step over them.
    void stepOver(std::size_t from, std::size_t to) {
        if (!runState.retiredSkip.empty() && to > from + 1)
            runState.retiredSkip[from] = static_cast<std::int32_t>(to);
    }
    // Spell i, found retired: stepped over from now on.
    void retire(std::size_t i) {
        std::vector<std::int32_t>& skip = runState.retiredSkip;
        if (skip.empty()) {
            skip.resize(spells.size() + 1);
            for (std::size_t k = 0; k < skip.size(); ++k) skip[k] = static_cast<std::int32_t>(k);
        }
        skip[i] = static_cast<std::int32_t>(i + 1);
        ++runState.retiredSpells;
    }
};

// The labels in list order, at most rowLimit of each column (the whole list
// with noLimit): the spell column's in spellPart, the stage column's (the
// stages', then EX's) in stagePart. stageColumnCount gets the number of
// labels of the stage column, all of them. skipRetired starts at the first
// unretired spell; the whole list is made without it, looking at every
// spell.
void buildLabels(std::size_t rowLimit, std::vector<MenuButton>& spellPart, std::vector<MenuButton>& stagePart,
                 std::size_t& stageColumnCount, bool skipRetired, bool held) {
    spellPart.clear();
    stagePart.clear();
    char text[spellTextCapacity];

    RetiredSpells retired;
    std::size_t retiredFrom = spells.size();   // the first of the spells just retired in a row
    std::size_t i = skipRetired ? retired.next(0) : 0;
    for (; i < spells.size() && spellPart.size() < rowLimit; i = skipRetired ? retired.next(i + 1) : i + 1) {
        const SpellRecord& spell = spells[i];
        if (skipRetired && spellRetired(spell)) {
            retired.retire(i);
            if (retiredFrom == spells.size()) retiredFrom = i;
            continue;
        }
        if (retiredFrom != spells.size()) {
            retired.stepOver(retiredFrom, i);
            retiredFrom = spells.size();
        }
        if (!hasSpellLabel(spell)) continue;
        const double hitRate = 100.0 - successRate(spell);
        spellLabelText(text, spell.name, patternKnowledge(spell), hitRate);
        spellPart.push_back(
            makeLabel(text, {PracticeTarget::Spell, static_cast<std::int64_t>(i)}, spellPart.size(), held));
    }
    if (retiredFrom != spells.size()) retired.stepOver(retiredFrom, i);

    // Stages past the end of stageReached have no flag set, so the scan stops
    // there even when maxStage is larger.
    stageColumnCount = 0;
    const std::int64_t flagCount = static_cast<std::int64_t>(runState.stageReached.size());
    for (std::int64_t stage = 0; stage < runState.maxStage && stage < flagCount; ++stage) {
        if (!stageFlag(static_cast<std::int32_t>(stage))) continue;
        if (stageColumnCount < rowLimit) {
            formatShiftJisTextf(text, kTextCapacity, "%dステージ", static_cast<int>(stage));
            stagePart.push_back(makeLabel(text, {PracticeTarget::Stage, stage}, stageColumnCount, held));
        }
        ++stageColumnCount;
    }

    // EX, always, below the last stage.
    if (stageColumnCount < rowLimit)
        stagePart.push_back(makeLabel("EXステージ", {PracticeTarget::Ex, 0}, stageColumnCount, held));
    ++stageColumnCount;
}

} // namespace

void PracticeMenuList::rebuild() {
    lazy_ = true;
    std::vector<MenuButton>().swap(labels_);
    spellLabels_ = 0;
    buildLabels(kMenuRowsOnScreen, spellHead_, stageHead_, stageColumnLabels_, !buildWhole_, leftButtonSeen_);
    spellLabelsCounted_ = false;
    if (buildWhole_) makeWhole();
}

void PracticeMenuList::makeWhole() const {
    if (!lazy_) return;
    std::vector<MenuButton> spellPart;
    std::vector<MenuButton> stagePart;
    std::size_t stageColumnCount = 0;
    // The labels off the screen saw the button as the controls last saw it;
    // those on the screen are the ones the frames have handled.
    buildLabels(noLimit, spellPart, stagePart, stageColumnCount, false, leftButtonSeen_);
    for (std::size_t j = 0; j < spellHead_.size() && j < spellPart.size(); ++j) spellPart[j] = spellHead_[j];
    for (std::size_t k = 0; k < stageHead_.size() && k < stagePart.size(); ++k) stagePart[k] = stageHead_[k];
    labels_ = std::move(spellPart);
    spellLabels_ = labels_.size();
    labels_.insert(labels_.end(), stagePart.begin(), stagePart.end());
    lazy_ = false;
    spellHead_.clear();
    stageHead_.clear();
}

std::size_t PracticeMenuList::size() const {
    if (!lazy_) return labels_.size();
    if (!spellLabelsCounted_) {
        countedSpellLabels_ = 0;
        for (const SpellRecord& spell : spells) countedSpellLabels_ += hasSpellLabel(spell);
        spellLabelsCounted_ = true;
    }
    return countedSpellLabels_ + stageColumnLabels_;
}

bool PracticeMenuList::empty() const { return lazy_ ? false : labels_.empty(); }

MenuButton& PracticeMenuList::operator[](std::size_t position) {
    makeWhole();
    return labels_[position];
}

const MenuButton& PracticeMenuList::operator[](std::size_t position) const {
    makeWhole();
    return labels_[position];
}

std::vector<MenuButton>::iterator PracticeMenuList::begin() {
    makeWhole();
    return labels_.begin();
}

std::vector<MenuButton>::iterator PracticeMenuList::end() {
    makeWhole();
    return labels_.end();
}

std::vector<MenuButton>::const_iterator PracticeMenuList::begin() const {
    makeWhole();
    return labels_.cbegin();
}

std::vector<MenuButton>::const_iterator PracticeMenuList::end() const {
    makeWhole();
    return labels_.cend();
}

PracticeMenuList::operator std::vector<MenuButton>() const {
    makeWhole();
    return labels_;
}

PracticeMenuList& PracticeMenuList::operator=(const std::vector<MenuButton>& labels) {
    clearLabels();
    labels_ = labels;
    while (spellLabels_ < labels_.size() && labels_[spellLabels_].x == kSpellColumnX) ++spellLabels_;
    return *this;
}

void PracticeMenuList::clear() {
    clearLabels();
    leftButtonSeen_ = true;
}

void PracticeMenuList::clearLabels() {
    lazy_ = false;
    std::vector<MenuButton>().swap(labels_);
    spellLabels_ = 0;
    spellHead_.clear();
    stageHead_.clear();
    stageColumnLabels_ = 0;
    spellLabelsCounted_ = false;
}

bool PracticeMenuList::nextHandled(Place& place) {
    if (lazy_) {
        if (!place.stagePart) {
            if (place.index < spellHead_.size()) return true;
            place = Place{true, 0};
        }
        return place.index < stageHead_.size();
    }
    const std::size_t position = place.stagePart ? spellLabels_ + place.index : place.index;
    if (position >= labels_.size()) return false;
    place.stagePart = position >= spellLabels_;
    place.index = place.stagePart ? position - spellLabels_ : position;
    return true;
}

MenuButton& PracticeMenuList::at(const Place& place) {
    if (lazy_) return place.stagePart ? stageHead_[place.index] : spellHead_[place.index];
    return labels_[place.stagePart ? spellLabels_ + place.index : place.index];
}

void PracticeMenuList::sawLeftButton(bool down) { leftButtonSeen_ = down; }

void rebuildPracticeMenu() { practiceMenu.rebuild(); }

void choosePracticeLabel(const MenuButton& label) {
    // A click: the button is down, and the rebuilt labels start held.
    practiceMenu.sawLeftButton(true);
    runState.practiceTarget = label.target;
    rebuildPracticeMenu();
}
