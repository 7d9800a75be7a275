// The program-wide arrays of records, the store of their texts and the
// bounded text copy that fills them.
#include "data/records.h"

#include <cstring>
#include <limits>
#include <memory>

std::vector<SpellRecord> spells;
std::vector<UnitRecord> units;
std::vector<SheetEntry> sheets;

namespace {

// The texts of all records, in blocks that never move, so that a record can
// keep a plain pointer to its text. Freed only by clearTables.
struct TextStore {
    static constexpr std::size_t blockSize = 64 * 1024;   // more than any one text
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = blockSize;                          // of the last block

    const char* add(const char* text, std::size_t length) {
        if (blockSize - used < length + 1) {
            blocks.push_back(std::make_unique<char[]>(blockSize));
            used = 0;
        }
        char* out = blocks.back().get() + used;
        std::memcpy(out, text, length);
        out[length] = '\0';
        used += length + 1;
        return out;
    }
    void clear() {
        std::vector<std::unique_ptr<char[]>>().swap(blocks);
        used = blockSize;
    }
};

TextStore textStore;

} // namespace

bool isShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

RecordText& RecordText::operator=(const char* text) {
    const std::size_t length = cutTextLength(text, kTextCapacity);
    text_ = length == 0 ? "" : textStore.add(text, length);
    return *this;
}

std::int32_t FrameTable::Row::operator[](int frame) const {
    std::int64_t value;
    if (axis_ == Horizontal) {
        // The walk shows left, middle, right, middle.
        const int cell = frame == 3 ? 1 : frame;
        value = std::int64_t{kBlockWidth} * block_ + kCellWidth * cell;
    } else {
        value = std::int64_t{kBlockHeight} * block_ + kCellHeight * direction_;
    }
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void clearTables() {
    std::vector<SpellRecord>().swap(spells);
    std::vector<UnitRecord>().swap(units);
    std::vector<SheetEntry>().swap(sheets);
    textStore.clear();
}

std::size_t cutTextLength(const char* text, int capacity) {
    if (text == nullptr || capacity <= 0)
        return 0;
    const std::size_t limit = static_cast<std::size_t>(capacity) - 1;
    // Never scan further than the buffer can take: cells may be megabytes.
    std::size_t length = strnlen(text, limit + 1);
    if (length <= limit)
        return length;
    // Trail bytes share values with lead bytes and ASCII, so the character
    // boundaries are only known when walking from the start.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t boundary = 0;
    while (boundary < limit) {
        std::size_t step = isShiftJisLeadByte(bytes[boundary]) ? 2 : 1;
        if (boundary + step > limit)
            break;
        boundary += step;
    }
    return boundary;
}

void copyRecordText(char* destination, int capacity, const char* text) {
    if (destination == nullptr || capacity <= 0)
        return;
    const std::size_t length = cutTextLength(text, capacity);
    if (length > 0)
        std::memcpy(destination, text, length);
    destination[length] = '\0';
}
