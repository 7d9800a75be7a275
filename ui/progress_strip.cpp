// The progress strip: the danger grid and the scrolling attempt timeline.
#include "ui/progress_strip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/records.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"
#include "ui/layout.h"

namespace {

constexpr int gridTop = 175;
constexpr int dotSize = 3;
constexpr int rowStep = 5;
constexpr int timelineStartX = 100;
constexpr int upperBarTop = 195;
constexpr int lowerBarTop = 200;
constexpr int barsBottom = 205;

// 5 per whole percent of hit rate, full red from 51 on.
Colour dangerRed(const SpellRecord& spell) {
    double hitRate = 100.0 - successRate(spell);
    if (!(hitRate > 0.0)) hitRate = 0.0;
    if (hitRate > 100.0) hitRate = 100.0;
    int red = 5 * static_cast<int>(hitRate);
    if (red > 255) red = 255;
    return MakeColour(red, 0, 0);
}

void drawDot(int x, int y, const SpellRecord& spell) {
    DrawRectangle(x, y, x + dotSize, y + dotSize, dangerRed(spell), 1);
}

// Every dot, one spell after another.
void drawEveryDot() {
    std::int32_t previousStage = 0;
    int x = 0;
    int y = gridTop;
    for (const SpellRecord& spell : spells) {
        // A new row at every change of stage between neighbours.
        if (spell.stage == previousStage) {
            x += dotSize;
        } else {
            y += rowStep;
            x = 0;
            previousStage = spell.stage;
        }
        drawDot(x, y, spell);
    }
}

// The dots that lie on the screen, row by row from the table's row starts:
// the same dots as drawEveryDot draws there, in the same order.
void drawDotsOnScreen() {
    // Rows past the kept starts lie below the screen.
    const std::vector<std::int32_t>& starts = runState.stageRowStarts;
    const std::int64_t spellCount = static_cast<std::int64_t>(spells.size());
    for (std::size_t row = 0; row < starts.size(); ++row) {
        const int y = gridTop + rowStep * static_cast<int>(row);
        if (y >= kScreenHeight) return;
        const std::int64_t first = starts[row];
        const std::int64_t end = row + 1 < starts.size() ? starts[row + 1] : spellCount;
        // Row 0 goes on from x 0; every later row starts its first dot at 0.
        const int firstX = row == 0 ? dotSize : 0;
        const std::int64_t onScreen = (kScreenWidth - firstX + dotSize - 1) / dotSize;
        const std::int64_t last = std::min(end, first + onScreen);
        for (std::int64_t i = first; i < last; ++i)
            drawDot(firstX + dotSize * static_cast<int>(i - first), y, spells[static_cast<std::size_t>(i)]);
    }
}

static_assert(gridTop + rowStep * static_cast<int>(RunState::keptStageRows - 1) >= kScreenHeight,
              "the kept row starts reach below the screen");

void drawDangerGrid() {
    if (runState.indexedSpells == spells.size() && !runState.stageRowStarts.empty())
        drawDotsOnScreen();
    else
        drawEveryDot();
}

// The spells from the current one on that have cells to show, in order.
template <typename Visit>
void forSpellsWithCells(Visit visit) {
    const std::size_t current = static_cast<std::size_t>(runState.currentSpell);
    if (runState.indexedSpells == spells.size()) {
        const std::vector<std::int32_t>& counted = runState.spellsWithAttempts;
        auto from = std::lower_bound(counted.begin(), counted.end(), runState.currentSpell);
        for (auto it = from; it != counted.end(); ++it)
            if (!visit(static_cast<std::size_t>(*it))) return;
        return;
    }
    for (std::size_t j = current; j < spells.size(); ++j)
        if (!visit(j)) return;
}

void drawTimeline() {
    const std::int32_t interval = stepInterval;
    if (interval <= 0) return;
    if (runState.currentSpell < 0) return;
    // With no walker the timeline stands still at its start position.
    const std::int32_t ticks = walkers.empty() ? 0 : walkers.front().tickCount;
    std::int64_t x = timelineStartX - ticks % interval;

    forSpellsWithCells([&](std::size_t j) {
        const SpellRecord& spell = spells[j];
        std::int64_t k = (j == static_cast<std::size_t>(runState.currentSpell)) ? runState.attemptNumber : 0;
        if (k >= spell.attemptsNeeded) return true;
        const Colour upper = spell.highlighted ? MakeColour(255, 64, 64) : MakeColour(128, 255, 64);
        const Colour lower = dangerRed(spell);
        // The place of the pending attempt stays empty: x moves before each cell.
        for (; k < spell.attemptsNeeded; ++k) {
            x += interval;
            // A cell that begins past the right edge shows nothing, nor
            // does any after it; stopping there bounds the work of a frame
            // and keeps x from overflowing on absurd numbers of attempts.
            if (x >= kScreenWidth) return false;
            const int left = static_cast<int>(x);
            const int right = static_cast<int>(std::min<std::int64_t>(x + interval - 2, INT32_MAX));
            DrawRectangle(left, upperBarTop, right, lowerBarTop, upper, 1);
            DrawRectangle(left, lowerBarTop, right, barsBottom, lower, 1);
        }
        return true;
    });
}

} // namespace

void drawProgressStrip() {
    drawDangerGrid();
    drawTimeline();
}
