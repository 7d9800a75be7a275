// The controls: the practice labels and the speed toggle, their drawing and
// all mouse input.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct ToggleButton {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool active = false;
    bool pressed = false;
    ImageHandle normalImage = -1;
    ImageHandle hoverImage = -1;
};

// [0] the fast-pace toggle (on.png), [1] the normal-pace toggle (off.png).
extern ToggleButton speedToggles[2];

// The pictures loadButtonImages loads: the two toggles' and the status
// panel's background (which the course check also looks at).
constexpr const char* kFastToggleFile = "on.png";
constexpr const char* kNormalToggleFile = "off.png";
constexpr const char* kStatusBarFile = "statusbar.PNG";

void loadButtonImages();
void handleButtons();
