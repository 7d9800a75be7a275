// The walker: the animated character, whose ticks pace the attempts.
#include "sim/walker.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "data/records.h"
#include "data/unit_table.h"
#include "platform/platform.h"
#include "sim/attempt.h"
#include "sim/run_state.h"

std::vector<Walker> walkers;

namespace {

bool validWalker(int i) {
    return i >= 0 && static_cast<std::size_t>(i) < walkers.size();
}

} // namespace

int spawnWalker() {
    Walker walker{};
    if (walkers.empty())
        walker.id = 0;
    else if (walkers.back().id < std::numeric_limits<std::int32_t>::max())
        walker.id = walkers.back().id + 1;
    else
        walker.id = walkers.back().id;
    walker.x = kWalkerSpawnX;
    walker.y = kWalkerSpawnY;
    walker.animFrame = RandomUpTo(kWalkerLastAnimFrame);
    walker.direction = kWalkerSpawnDirection;
    walker.tickCount = 0;
    // -1 when no unit is named Saelin: the walker then draws nothing, but its
    // ticks still pace the run.
    walker.unitIndex = findWalkerUnit();
    walkers.push_back(walker);
    return static_cast<int>(walkers.size()) - 1;
}

void drawWalker(int i) {
    if (!validWalker(i)) return;
    const Walker& walker = walkers[static_cast<std::size_t>(i)];
    if (walker.unitIndex < 0 || static_cast<std::size_t>(walker.unitIndex) >= units.size()) return;
    if (walker.direction < 0 || walker.direction > 3) return;
    if (walker.animFrame < 0 || walker.animFrame > kWalkerLastAnimFrame) return;
    const UnitRecord& unit = units[static_cast<std::size_t>(walker.unitIndex)];
    if (unit.sheetIndex < 0 || static_cast<std::size_t>(unit.sheetIndex) >= sheets.size()) return;
    DrawImagePart(walker.x, walker.y, unit.frameX[walker.direction][walker.animFrame],
                  unit.frameY[walker.direction][walker.animFrame], kSpriteCellWidth, kSpriteCellHeight,
                  sheets[static_cast<std::size_t>(unit.sheetIndex)].image, 1, 0);
}

void tickWalker(int i) {
    if (!validWalker(i)) return;
    Walker& walker = walkers[static_cast<std::size_t>(i)];
    // Counts modulo tickCountPeriod; a count outside the period starts over.
    if (walker.tickCount < 0 || walker.tickCount >= tickCountPeriod - 1)
        walker.tickCount = 0;
    else
        ++walker.tickCount;

    if (walker.tickCount % kTicksPerAnimFrame == 0)
        walker.animFrame =
            (walker.animFrame >= kWalkerLastAnimFrame || walker.animFrame < 0) ? 0 : walker.animFrame + 1;

    // Read afresh every tick: the speed toggle may have changed it.
    const std::int32_t interval = stepInterval;
    if (interval > 0 && walker.tickCount % interval == 0 && !runState.finished) resolveAttempt();
}
