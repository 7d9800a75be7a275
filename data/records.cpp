// The program-wide arrays of records and the bounded text copy that fills
// their buffers.
#include "data/records.h"

#include <cstring>

std::vector<SpellRecord> spells;
std::vector<UnitRecord> units;
std::vector<SheetEntry> sheets;

namespace {

// First byte of a double-byte Shift-JIS character.
bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace

void copyRecordText(char* destination, int capacity, const char* text) {
    if (destination == nullptr || capacity <= 0)
        return;
    if (text == nullptr) {
        destination[0] = '\0';
        return;
    }
    const std::size_t limit = static_cast<std::size_t>(capacity) - 1;
    // Never scan further than the buffer can take: cells may be megabytes.
    std::size_t length = strnlen(text, limit + 1);
    if (length > limit) {
        // Trail bytes share values with lead bytes and ASCII, so the
        // character boundaries are only known when walking from the start.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        std::size_t boundary = 0;
        while (boundary < limit) {
            std::size_t step = isLeadByte(bytes[boundary]) ? 2 : 1;
            if (boundary + step > limit)
                break;
            boundary += step;
        }
        length = boundary;
    }
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}
