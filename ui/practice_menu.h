// The practice menu: clickable labels that choose the practice target.
#pragma once

#include <cstddef>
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

// The label list. Read like a vector of MenuButton: first the spell labels
// in table order, then the stage labels by rising stage, then the EX label.
//
// A table may give hundreds of thousands of labels, of which about 26 per
// column fit on the screen, and the menu is rebuilt after every attempt. So
// a rebuild makes only the labels that lie on the screen; the rest are made
// from the spell table and runState when the list is first read past them
// (its size, a label by position, a copy). Made then, they are what the
// rebuild would have made, since nothing changes the skills, flags or
// target between a rebuild and the reads that follow it; labels that lie
// off the screen can be neither seen nor clicked, and until made their
// pressed flag is the left button as the controls last saw it. Once read in full the list is a plain list
// again, handled label by label until the next rebuild.
class PracticeMenuList {
public:
    // A label's place: its column's part of the list and its index there.
    struct Place {
        bool stagePart = false;   // the stage and EX labels
        std::size_t index = 0;
    };

    std::size_t size() const;
    bool empty() const;
    MenuButton& operator[](std::size_t position);
    const MenuButton& operator[](std::size_t position) const;
    MenuButton& front() { return (*this)[0]; }
    MenuButton& back() { return (*this)[size() - 1]; }
    std::vector<MenuButton>::iterator begin();
    std::vector<MenuButton>::iterator end();
    std::vector<MenuButton>::const_iterator begin() const;
    std::vector<MenuButton>::const_iterator end() const;
    operator std::vector<MenuButton>() const;
    PracticeMenuList& operator=(const std::vector<MenuButton>& labels);
    // Empties the list and forgets the button, as before start-up.
    void clear();

    // For the frame: the first label at or after place that the frame
    // draws and handles (every label, or only those on the screen); false
    // after the last.
    bool nextHandled(Place& place);
    MenuButton& at(const Place& place);
    // The left button as a control has just read it. Labels that a rebuild
    // makes start held when it was down: a press that was already going on
    // then never acts on them, a press that begins later does. Down until
    // first read, so at start-up every label starts held.
    void sawLeftButton(bool down);

    // Builds the menu afresh from the spell table and runState.
    void rebuild();
    // With whole on, every rebuild makes the whole list at once (and the
    // frame handles every label), as a list read in full after every
    // rebuild would be; kept for comparing the two ways.
    void setBuildWhole(bool whole) { buildWhole_ = whole; }

private:
    void makeWhole() const;
    void clearLabels();

    // Reading makes the list whole, so even the const reads change it.
    mutable bool lazy_ = false;
    // Whole: every label; spellLabels_ of them are spell labels.
    mutable std::vector<MenuButton> labels_;
    mutable std::size_t spellLabels_ = 0;
    // Built lazily: the labels on the screen of each column and the number
    // of labels in the stage column (the stages and EX: there are few).
    mutable std::vector<MenuButton> spellHead_;
    mutable std::vector<MenuButton> stageHead_;
    mutable std::size_t stageColumnLabels_ = 0;
    mutable std::size_t countedSpellLabels_ = 0;
    mutable bool spellLabelsCounted_ = false;
    bool buildWhole_ = false;
    bool leftButtonSeen_ = true;
};

extern PracticeMenuList practiceMenu;

// Builds every label afresh from the spell table and runState.
void rebuildPracticeMenu();
// What a click on the label does: its target becomes practiceTarget, and
// the menu is rebuilt (so the chosen label changes colour).
void choosePracticeLabel(const MenuButton& label);
