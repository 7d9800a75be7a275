// The records of the two tables and the program-wide arrays that hold them.
// Filled once at start-up by the loaders, read by position afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Capacity of every text of a record: 1023 bytes of text and the zero.
constexpr int kTextCapacity = 1024;

// The sprite-sheet layout: a unit's block of 3 x 4 animation cells.
constexpr int kSpriteCellWidth = 24;
constexpr int kSpriteCellHeight = 32;
constexpr int kBlockWidth = 3 * kSpriteCellWidth;    // 72
constexpr int kBlockHeight = 4 * kSpriteCellHeight;  // 128

// A record's text: zero-terminated Shift-JIS bytes, at most 1023 of them,
// kept in the tables' text store (only as long as the text itself; an empty
// text takes nothing). The record holds a 32-bit reference, so that a table
// of millions of short lines stays small; copying a record copies the
// reference. The text lives until clearTables.
class RecordText {
public:
    RecordText() = default;
    // Stores a copy, cut like copyRecordText; nullptr stores the empty text.
    RecordText& operator=(const char* text);
    operator const char*() const { return c_str(); }
    const char* c_str() const;

private:
    std::uint32_t ref_ = 0;   // 0: the empty text
};

// One spell of the run, from one data line of spell.csv.
struct SpellRecord {
    std::int32_t slot = 0;               // element of patternSkill this spell uses
    RecordText name;                     // display name, Shift-JIS
    std::int32_t stage = 0;              // stage number, 0 or more
    bool highlighted = false;            // drawn in the strip's highlight colour
    double dodgeCoef = 0.0;              // weight of dodgeSkill
    double patternCoef = 0.0;            // weight of patternSkill[slot]
    double difficulty = 0.0;             // subtracted in successRate
    std::int32_t attemptsNeeded = 0;     // attempts before the run moves on
};

// Where a unit's animation cells lie in its sheet, read as a 4 x 4 table
// [direction][frame] of pixel coordinates. They follow one rule, so only the
// block position is kept: x = 72 x blockColumn + 24 x f (frame 3 repeats
// frame 1), y = 128 x blockRow + 32 x direction, each held to the 32-bit
// range when a table asks for more.
class FrameTable {
public:
    enum Axis { Horizontal, Vertical };
    FrameTable() = default;
    FrameTable(std::int32_t block, Axis axis) : block_(block), axis_(axis) {}
    class Row {
    public:
        std::int32_t operator[](int frame) const;
    private:
        friend class FrameTable;
        Row(std::int32_t block, Axis axis, int direction)
            : block_(block), axis_(axis), direction_(direction) {}
        std::int32_t block_;
        Axis axis_;
        int direction_;
    };
    Row operator[](int direction) const { return Row(block_, axis_, direction); }
    std::int32_t block() const { return block_; }

private:
    std::int32_t block_ = 0;
    Axis axis_ = Horizontal;
};

// One character that can walk on screen, from one data line of unit.csv.
struct UnitRecord {
    std::int32_t id = 0;
    RecordText name;
    RecordText imageFile;
    FrameTable frameX{0, FrameTable::Horizontal};   // [direction][frame], pixels in the sheet
    FrameTable frameY{0, FrameTable::Vertical};
    std::int32_t sheetIndex = 0;          // position in sheets
};

// One sprite-sheet image, loaded once per distinct file name.
struct SheetEntry {
    std::int32_t index = 0;               // own position in sheets
    ImageHandle image = -1;
    RecordText fileName;                  // exactly as unit.csv gave it
    RecordText folderName;                // the file's own name when it differs
                                          // from fileName only in case; else empty
    RecordText caseTwins;                 // the files that differ from fileName only
                                          // in case, where there are several (none
                                          // is opened): "a.png and A.png"
};

extern std::vector<SpellRecord> spells;
extern std::vector<UnitRecord> units;
extern std::vector<SheetEntry> sheets;

// Empties the three arrays and the text store behind their records.
void clearTables();

// Copies text into a buffer of capacity bytes, cutting a longer text on a
// Shift-JIS character boundary. Always terminates.
void copyRecordText(char* destination, int capacity, const char* text);
// The names FindFileName gives when several files answer to a name (each
// zero-terminated, an empty one after the last) as text: "a and b",
// "a, b and c".
std::string joinedNames(const char* names);
// The length of text cut as copyRecordText cuts it for capacity bytes.
std::size_t cutTextLength(const char* text, int capacity);
