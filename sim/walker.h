// The walker: the animated character, whose ticks pace the attempts.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/run_state.h"

struct Walker {
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t animFrame = 0;      // 0..3
    std::int32_t direction = 0;      // 0..3
    std::int32_t tickCount = 0;      // ticks since spawn, modulo tickCountPeriod
    std::int32_t unitIndex = -1;     // position in units, -1 for none
};

extern std::vector<Walker> walkers;

// Where a walker starts, facing direction 1, on a random frame of 0..3.
constexpr std::int32_t kWalkerSpawnX = 100;
constexpr std::int32_t kWalkerSpawnY = 170;
constexpr std::int32_t kWalkerSpawnDirection = 1;
constexpr std::int32_t kWalkerLastAnimFrame = 3;
// The animation moves on one frame every this many ticks.
constexpr std::int32_t kTicksPerAnimFrame = 20;

// tickCount wraps to 0 on reaching this value instead of overflowing (after
// about 224 days at 60 frames a second). It is a multiple of every number
// from 1 to 22 and of 25, 50 and 100, so the animation, both paces and any
// remainder of tickCount by the pace go on in step across the wrap.
constexpr std::int32_t tickCountPeriod = 1163962800;

namespace walker_detail {
constexpr bool multipleOfOneTo(std::int32_t value, std::int32_t last) {
    for (std::int32_t d = 1; d <= last; ++d)
        if (value % d != 0) return false;
    return true;
}
} // namespace walker_detail
static_assert(walker_detail::multipleOfOneTo(tickCountPeriod, 22) && tickCountPeriod % 25 == 0 &&
                  tickCountPeriod % 50 == 0 && tickCountPeriod % 100 == 0,
              "the wrap keeps every pace from 1 to 22 frames and 25, 50 and 100 in step");
static_assert(tickCountPeriod % (kTicksPerAnimFrame * (kWalkerLastAnimFrame + 1)) == 0 &&
                  tickCountPeriod % kNormalPace == 0 && tickCountPeriod % kFastPace == 0,
              "the wrap keeps the animation's cycle and both paces in step");

// Appends one walker for the unit named Saelin; returns its position.
int spawnWalker();
void drawWalker(int i);
void tickWalker(int i);
