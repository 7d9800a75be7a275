// The practice menu: clickable labels that choose the practice target.
#include "ui/practice_menu.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "data/records.h"
#include "sim/run_state.h"
#include "ui/text_fit.h"

std::vector<MenuButton> practiceMenu;

namespace {

constexpr int spellColumnX = 100;
constexpr int stageColumnX = 10;
constexpr int firstRowY = 40;
constexpr int rowHeight = 10;
constexpr int pixelsPerByte = 5;

// A label with the given text (cut to fit), its place and target, coloured by
// whether it is the chosen target.
MenuButton makeLabel(const char* text, int x, int y, std::int32_t target) {
    MenuButton label{};
    copyRecordText(label.text, kLabelCapacity, text);
    label.x = x;
    label.y = y;
    label.width = pixelsPerByte * static_cast<std::int32_t>(std::strlen(label.text));
    label.target = target;
    label.visible = true;
    // Labels appear held, so the press that caused a rebuild does not click one.
    label.pressed = true;
    label.normalColour = (target == runState.practiceTarget) ? MakeColour(128, 192, 128)
                                                             : MakeColour(255, 255, 255);
    label.hoverColour = MakeColour(128, 255, 128);
    return label;
}

// Targets are computed wide: a stage number from the table may be near the
// integer limit, and the conversion back wraps rather than overflowing.
std::int32_t wideTarget(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Appends text at end, stopping before limit; returns the new end.
char* appendText(char* end, char* limit, const char* text) {
    while (*text != '\0' && end < limit) *end++ = *text++;
    return end;
}

// Appends a double with the given number of decimals, exactly as printf's
// "%.Nf" writes it (std::to_chars in fixed form is defined to match it, and
// runs after every attempt far faster).
char* appendFixed(char* end, char* limit, double value, int decimals) {
    std::to_chars_result result = std::to_chars(end, limit, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? result.ptr : end;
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
    end = appendFixed(end, limit, pattern, 1);
    end = appendText(end, limit, "　被弾：");
    end = appendFixed(end, limit, hitRate, 3);
    end = appendText(end, limit, "）");
    *end = '\0';
}

} // namespace

void rebuildPracticeMenu() {
    practiceMenu.clear();
    const std::int64_t spellCount = static_cast<std::int64_t>(spells.size());
    char text[spellTextCapacity];

    int row = 0;
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& spell = spells[i];
        if (!stageFlag(spell.stage)) continue;
        const double hitRate = 100.0 - successRate(spell);
        if (hitRate == 0.0) continue;
        spellLabelText(text, spell.name, patternKnowledge(spell), hitRate);
        practiceMenu.push_back(makeLabel(text, spellColumnX, firstRowY + rowHeight * row,
                                         static_cast<std::int32_t>(i)));
        ++row;
    }

    // Stages past the end of stageReached have no flag set, so the scan stops
    // there even when maxStage is larger.
    row = 0;
    const std::int64_t flagCount = static_cast<std::int64_t>(runState.stageReached.size());
    for (std::int64_t stage = 0; stage < runState.maxStage && stage < flagCount; ++stage) {
        if (!stageFlag(static_cast<std::int32_t>(stage))) continue;
        formatShiftJisTextf(text, kTextCapacity, "%dステージ", static_cast<int>(stage));
        practiceMenu.push_back(makeLabel(text, stageColumnX, firstRowY + rowHeight * row,
                                         wideTarget(spellCount + stage)));
        ++row;
    }

    practiceMenu.push_back(makeLabel("EXステージ", stageColumnX, firstRowY + rowHeight * row,
                                     wideTarget(spellCount + runState.maxStage + 1)));
}
