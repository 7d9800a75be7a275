// The controls: the practice labels and the speed toggle, their drawing and
// all mouse input.
#include "ui/controls.h"

#include <cstddef>

#include "sim/run_state.h"
#include "ui/layout.h"
#include "ui/practice_menu.h"
#include "ui/status_panel.h"

ToggleButton speedToggles[2];

namespace {

constexpr int leftButton = 1;

// Strict on all four sides: the edges themselves are outside.
bool isOver(int mx, int my, int x, int y, int width, int height) {
    return x < mx && mx < x + width && y < my && my < y + height;
}

bool mouseOver(int x, int y, int width, int height) {
    int mx = 0;
    int my = 0;
    GetMousePosition(&mx, &my);
    return isOver(mx, my, x, y, width, height);
}

// Edge-triggered: true only on the frame the left button is first seen down
// for this control, and only if the mouse is over it then.
bool clicked(bool& pressed, int x, int y, int width, int height) {
    const bool down = (GetMouseButtons() & leftButton) != 0;
    practiceMenu.sawLeftButton(down);
    if (!down) {
        pressed = false;
        return false;
    }
    if (pressed) return false;
    pressed = true;
    return mouseOver(x, y, width, height);
}

void handleLabels() {
    // By place in the list as it is at each step: a click rebuilds the list,
    // and the walk goes on after that place in the new one. A list rebuilt
    // lazily shows only the labels on the screen: the others can be neither
    // seen nor clicked.
    PracticeMenuList::Place place;
    for (; practiceMenu.nextHandled(place); ++place.index) {
        {
            const MenuButton& label = practiceMenu.at(place);
            if (!label.visible) continue;
            const bool hover = mouseOver(label.x, label.y, label.width, kTextHeight);
            DrawTextAt(label.x, label.y, label.text, hover ? label.hoverColour : label.normalColour, 0);
        }
        MenuButton& label = practiceMenu.at(place);
        if (clicked(label.pressed, label.x, label.y, label.width, kTextHeight))
            choosePracticeLabel(label);
    }
}

void handleToggles() {
    for (int t = 0; t < 2; ++t) {
        ToggleButton& toggle = speedToggles[t];
        if (!toggle.active) continue;
        const bool hover = mouseOver(toggle.x, toggle.y, toggle.width, toggle.height);
        DrawImage(toggle.x, toggle.y, hover ? toggle.hoverImage : toggle.normalImage, 1);
        if (clicked(toggle.pressed, toggle.x, toggle.y, toggle.width, toggle.height)) {
            toggle.active = false;
            speedToggles[1 - t].active = true;
            stepInterval = speedToggles[0].active ? kFastPace : kNormalPace;
        }
    }
}

// Both pictures of a toggle come from one file, each loaded on its own: the
// hover picture first. Every toggle starts held, at the bottom right.
void setUpToggle(ToggleButton& toggle, const char* fileName, bool active) {
    toggle.hoverImage = LoadImageFile(fileName, 0);
    toggle.normalImage = LoadImageFile(fileName, 0);
    toggle.x = kToggleX;
    toggle.y = kToggleY;
    toggle.width = kToggleSize;
    toggle.height = kToggleSize;
    toggle.active = active;
    toggle.pressed = true;
}

} // namespace

void loadButtonImages() {
    setUpToggle(speedToggles[0], kFastToggleFile, false);   // fast pace, hidden at start
    setUpToggle(speedToggles[1], kNormalToggleFile, true);  // normal pace, shown
    statusBarImage = LoadImageFile(kStatusBarFile, 0);
}

void handleButtons() {
    handleLabels();
    handleToggles();
}
