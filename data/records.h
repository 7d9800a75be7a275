// The records of the two tables and the program-wide arrays that hold them.
// Filled once at start-up by the loaders, read by position afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// Capacity of every text buffer of a record: 1023 bytes of text and the zero.
constexpr int kTextCapacity = 1024;

// One spell of the run, from one data line of spell.csv.
struct SpellRecord {
    std::int32_t slot;               // element of patternSkill this spell uses
    char name[kTextCapacity];        // display name, Shift-JIS
    std::int32_t stage;              // stage number, 0 or more
    bool highlighted;                // drawn in the strip's highlight colour
    double dodgeCoef;                // weight of dodgeSkill
    double patternCoef;              // weight of patternSkill[slot]
    double difficulty;               // subtracted in successRate
    std::int32_t attemptsNeeded;     // attempts before the run moves on
};

// One character that can walk on screen, from one data line of unit.csv.
struct UnitRecord {
    std::int32_t id;
    char name[kTextCapacity];
    char imageFile[kTextCapacity];
    std::int32_t frameX[4][4];       // [direction][frame], pixels in the sheet
    std::int32_t frameY[4][4];
    std::int32_t sheetIndex;         // position in sheets
};

// One sprite-sheet image, loaded once per distinct file name.
struct SheetEntry {
    std::int32_t index;              // own position in sheets
    ImageHandle image;
    char fileName[kTextCapacity];    // exactly as unit.csv gave it
};

extern std::vector<SpellRecord> spells;
extern std::vector<UnitRecord> units;
extern std::vector<SheetEntry> sheets;

// Copies text into a record's buffer of kTextCapacity bytes, cutting a longer
// text at 1023 bytes on a Shift-JIS character boundary. Always terminates.
void copyRecordText(char* destination, int capacity, const char* text);
