// The program-wide arrays of records, the store of their texts and the
// bounded text copy that fills them.
#include "data/records.h"

#include <cstring>
#include <limits>
#include <memory>

#include "data/table_check.h"

std::vector<SpellRecord> spells;
std::vector<UnitRecord> units;
std::vector<SheetEntry> sheets;

namespace {

// The texts of all records, in blocks that never move; a reference is the
// block's number and the text's offset in it, plus 1 (0 is the empty text).
struct TextStore {
    static constexpr std::size_t blockBits = 16;
    static constexpr std::size_t blockSize = std::size_t{1} << blockBits;  // more than any one text
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = blockSize;                                           // of the last block

    // 0 when the store is full (4 GB of text).
    std::uint32_t add(const char* text, std::size_t length) {
        if (blockSize - used < length + 1) {
            if (blocks.size() >= (std::size_t{1} << (32 - blockBits)) - 1) return 0;
            blocks.push_back(std::make_unique<char[]>(blockSize));
            used = 0;
        }
        char* out = blocks.back().get() + used;
        std::memcpy(out, text, length);
        out[length] = '\0';
        const std::size_t ref = ((blocks.size() - 1) << blockBits | used) + 1;
        used += length + 1;
        return static_cast<std::uint32_t>(ref);
    }
    const char* text(std::uint32_t ref) const {
        if (ref == 0) return "";
        const std::size_t at = ref - 1;
        return blocks[at >> blockBits].get() + (at & (blockSize - 1));
    }
    void clear() {
        std::vector<std::unique_ptr<char[]>>().swap(blocks);
        used = blockSize;
    }
};

TextStore textStore;

} // namespace

RecordText& RecordText::operator=(const char* text) {
    const std::size_t length = cutTextLength(text, kTextCapacity);
    // A text past what the store can hold (4 GB) reads as empty.
    ref_ = length == 0 ? 0 : textStore.add(text, length);
    return *this;
}

const char* RecordText::c_str() const { return textStore.text(ref_); }

std::int32_t FrameTable::Row::operator[](int frame) const {
    std::int64_t value;
    if (axis_ == Horizontal) {
        // The walk shows left, middle, right, middle.
        const int cell = frame == 3 ? 1 : frame;
        value = std::int64_t{kBlockWidth} * block_ + kSpriteCellWidth * cell;
    } else {
        value = std::int64_t{kBlockHeight} * block_ + kSpriteCellHeight * direction_;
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
    std::vector<CourseFinding>().swap(courseFindings);
    spellReading = CsvReading{};
    unitReading = CsvReading{};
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
        std::size_t step = IsShiftJisLeadByte(bytes[boundary]) ? 2 : 1;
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

std::string joinedNames(const char* names) {
    std::vector<std::string> all;
    for (const char* p = names; *p; p += std::strlen(p) + 1) all.push_back(p);
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i)
        text += (i == 0 ? "" : i + 1 == all.size() ? " and " : ", ") + all[i];
    return text;
}
