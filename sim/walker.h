// The walker: the animated character, whose ticks pace the attempts.
#pragma once

#include <cstdint>
#include <vector>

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

// tickCount wraps to 0 on reaching this value instead of overflowing (after
// about 224 days at 60 frames a second). It is a multiple of every number
// from 1 to 22 and of 25, 50 and 100, so the animation, both paces and any
// remainder of tickCount by the pace go on in step across the wrap.
constexpr std::int32_t tickCountPeriod = 1163962800;

// Appends one walker for the unit named Saelin; returns its position.
int spawnWalker();
void drawWalker(int i);
void tickWalker(int i);
