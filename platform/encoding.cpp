// Text encodings beside the game's own: whether bytes are code page 932
// characters, and UTF-8 converted to code page 932, both through the
// compiled-in tables of platform/glyph_table.h, so that every build gives
// the same bytes.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/glyph_table.h"
#include "platform/platform.h"

namespace {

// The code page 932 key of every scalar of the basic plane (0: none), made
// once, when the first UTF-8 character is converted, from the table of the
// other direction (the first key of each scalar) and its exceptions.
const std::vector<std::uint16_t>& fromUnicode() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint32_t> pairs;
        const std::uint16_t* scalars = glyphtable::unicodeScalars();
        for (int row = 0; row < glyphtable::kRows; ++row) {
            const unsigned lead = glyphtable::leadOfRow(row);
            for (unsigned low = 0; low < 256; ++low) {
                const unsigned key = lead << 8 | low;
                const long entry = glyphtable::entryOf(glyphtable::unicodeRows, key);
                if (entry >= 0) pairs.push_back(std::uint32_t{scalars[entry]} << 16 | key);
            }
        }
        // Keys in key order, so a stable sort by scalar keeps each scalar's
        // first key first.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](std::uint32_t a, std::uint32_t b) { return a >> 16 < b >> 16; });
        pairs.erase(std::unique(pairs.begin(), pairs.end(),
                                [](std::uint32_t a, std::uint32_t b) { return a >> 16 == b >> 16; }),
                    pairs.end());
        for (unsigned i = 0; i < glyphtable::unicodeExceptionCount; ++i) {
            const std::uint32_t exception = glyphtable::unicodeExceptions[i];
            if (exception == 0) continue;
            auto at = std::lower_bound(pairs.begin(), pairs.end(), exception & 0xFFFF0000u);
            if (at != pairs.end() && *at >> 16 == exception >> 16)
                *at = exception;
            else
                pairs.insert(at, exception);
        }
        std::vector<std::uint16_t> keys(0x10000, 0);
        for (std::uint32_t pair : pairs) keys[pair >> 16] = static_cast<std::uint16_t>(pair & 0xFFFF);
        return keys;
    }();
    return table;
}

} // namespace

const std::uint16_t* glyphtable::unicodeScalars() {
    static const std::vector<std::uint16_t> scalars = decodeSteps(unicodeSteps, unicodeStepBytes);
    return scalars.data();
}

int ShiftJisCharacterLength(const char* text) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const bool lead = IsShiftJisLeadByte(c);
    if (lead && text[1] == '\0') return 0;
    const unsigned key = lead ? c << 8 | static_cast<unsigned char>(text[1]) : c;
    if (glyphtable::entryOf(glyphtable::unicodeRows, key) < 0) return 0;
    return lead ? 2 : 1;
}

int Utf8ToShiftJis(const char* text, int length, char* out, int* outLength, std::uint32_t* scalar) {
    if (length <= 0) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char c = s[0];
    int n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || n > length) return 0;
    for (int k = 1; k < n; ++k)
        if ((s[k] & 0xC0) != 0x80) return 0;
    // The shortest form only, no surrogates, nothing past U+10FFFF.
    if (n > 1) {
        const unsigned char d = s[1];
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
            return 0;
    }
    std::uint32_t value = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
    for (int k = 1; k < n; ++k) value = value << 6 | (s[k] & 0x3Fu);
    if (scalar) *scalar = value;
    if (!out) return n;
    *outLength = 0;
    if (value < 0x80) {
        out[0] = static_cast<char>(value);
        *outLength = 1;
    } else if (value <= 0xFFFF) {
        const unsigned key = fromUnicode()[value];
        if (key != 0) {
            if (key > 0xFF) {
                out[0] = static_cast<char>(key >> 8);
                out[1] = static_cast<char>(key & 0xFF);
                *outLength = 2;
            } else {
                out[0] = static_cast<char>(key);
                *outLength = 1;
            }
        }
    }
    return n;
}
