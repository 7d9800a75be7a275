// The progress strip: the danger grid and the scrolling attempt timeline.
#include "ui/progress_strip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/records.h"
#include "platform/platform.h"
#include "sim/run_state.h"
#include "sim/walker.h"

namespace {

constexpr int gridTop = 175;
constexpr int dotSize = 3;
constexpr int rowStep = 5;
constexpr int timelineStartX = 100;
constexpr int upperBarTop = 195;
constexpr int lowerBarTop = 200;
constexpr int barsBottom = 205;
// Cells past this x are far off the screen; stopping there bounds the work of
// a frame and keeps x from overflowing when a table asks for absurd numbers
// of attempts.
constexpr std::int64_t timelineEndX = 32768;

// 5 per whole percent of hit rate, full red from 51 on.
Colour dangerRed(const SpellRecord& spell) {
    double hitRate = 100.0 - successRate(spell);
    if (!(hitRate > 0.0)) hitRate = 0.0;
    if (hitRate > 100.0) hitRate = 100.0;
    int red = 5 * static_cast<int>(hitRate);
    if (red > 255) red = 255;
    return MakeColour(red, 0, 0);
}

void drawDangerGrid() {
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
        DrawRectangle(x, y, x + dotSize, y + dotSize, dangerRed(spell), 1);
    }
}

void drawTimeline() {
    const std::int32_t interval = stepInterval;
    if (interval <= 0) return;
    if (runState.currentSpell < 0) return;
    // With no walker the timeline stands still at its start position.
    const std::int32_t ticks = walkers.empty() ? 0 : walkers.front().tickCount;
    std::int64_t x = timelineStartX - ticks % interval;

    for (std::size_t j = static_cast<std::size_t>(runState.currentSpell); j < spells.size(); ++j) {
        const SpellRecord& spell = spells[j];
        const Colour upper = spell.highlighted ? MakeColour(255, 64, 64) : MakeColour(128, 255, 64);
        const Colour lower = dangerRed(spell);
        std::int64_t k = (j == static_cast<std::size_t>(runState.currentSpell)) ? runState.attemptNumber : 0;
        // The place of the pending attempt stays empty: x moves before each cell.
        for (; k < spell.attemptsNeeded; ++k) {
            x += interval;
            if (x > timelineEndX) return;
            const int left = static_cast<int>(x);
            const int right = static_cast<int>(std::min<std::int64_t>(x + interval - 2, INT32_MAX));
            DrawRectangle(left, upperBarTop, right, lowerBarTop, upper, 1);
            DrawRectangle(left, lowerBarTop, right, barsBottom, lower, 1);
        }
    }
}

} // namespace

void drawProgressStrip() {
    drawDangerGrid();
    drawTimeline();
}
