// The speed toggle, the practice labels' drawing and all mouse input.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct ToggleButton {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    bool active;
    bool pressed;
    ImageHandle normalImage;
    ImageHandle hoverImage;
};

// [0] the fast-pace toggle (on.png), [1] the normal-pace toggle (off.png).
extern ToggleButton speedToggles[2];

void loadButtonImages();
void handleButtons();
