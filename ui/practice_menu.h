// The practice menu: clickable labels that choose the practice target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

constexpr int kLabelCapacity = 100;

struct MenuButton {
    char text[kLabelCapacity] = {};  // Shift-JIS, at most 99 bytes
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;          // 5 pixels per byte of text
    std::int32_t target = 0;         // practiceTarget a click selects
    bool visible = false;
    bool pressed = false;
    Colour normalColour = 0;
    Colour hoverColour = 0;
};

extern std::vector<MenuButton> practiceMenu;

// Builds every label afresh from the spell table and runState.
void rebuildPracticeMenu();
