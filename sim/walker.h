// The walker: the animated character, whose ticks pace the attempts.
#pragma once

#include <cstdint>
#include <vector>

struct Walker {
    std::int32_t id;
    std::int32_t x;
    std::int32_t y;
    std::int32_t animFrame;      // 0..3
    std::int32_t direction;      // 0..3
    std::int32_t tickCount;      // ticks since spawn
    std::int32_t unitIndex;      // position in units, -1 for none
};

extern std::vector<Walker> walkers;

// Appends one walker for the unit named Saelin; returns its position.
int spawnWalker();
void drawWalker(int i);
void tickWalker(int i);
