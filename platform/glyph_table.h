// The compiled-in glyph and character tables of the Shift-JIS text, made at
// build time by quillmere-glyphs (tools/glyphs/) from the 10-dot M+ bitmap
// faces. Plain data, no library: every build of the platform layer draws
// the same pixels from it.
//
// Characters are keyed by their Shift-JIS code: a single byte by itself, a
// double-byte character by lead << 8 | trail. A key's entry is found through
// a CodeRow: row 0 holds the single bytes, rows 1..60 the lead bytes 0x81-0x9F
// and 0xE0-0xFC; a row's bit for the low byte says whether the key has an
// entry, and entries are numbered in key order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace glyphtable {

struct CodeRow {
    std::uint64_t present[4];   // bit (low byte) of the keys that have an entry
    std::uint16_t before[4];    // the number of entries before each word's first
};
constexpr int kRows = 61;

// Every glyph lies in a cell of kCellWidth x kCellHeight pixels whose top-left
// corner is the text position. A glyph takes kGlyphBytes bytes: bit i (bit
// i % 8 of byte i / 8) is the pixel (i % kCellWidth, i / kCellWidth), the
// bits beyond the cell clear. Two bytes of padding follow the last glyph, so
// that every glyph can be read as two 64-bit words.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 11;
constexpr int kGlyphBits = kCellWidth * kCellHeight;
constexpr int kGlyphBytes = (kGlyphBits + 7) / 8;
static_assert(kGlyphBits <= 128 && kGlyphBytes > 8, "a glyph is read as two 64-bit words");
constexpr int kGlyphPadding = 16 - kGlyphBytes;

extern const CodeRow glyphRows[kRows];
extern const std::uint8_t glyphBits[];      // the lit pixels of each glyph
extern const CodeRow unicodeRows[kRows];
// The Unicode scalar of each key, in entry order, kept as the step from the
// scalar before (the first from 0): a step d as the number 2d (d >= 0) or
// -2d - 1 (d < 0), in groups of 7 bits, the lowest first, each but the last
// with its top bit set. The steps are small wherever code page 932 and
// Unicode share an order (kana, letters, the second level's kanji, the user
// rows), so the table takes about half its plain size once compressed.
extern const unsigned unicodeStepBytes;
extern const std::uint8_t unicodeSteps[];
// The scalars decoded, made at the first call.
const std::uint16_t* unicodeScalars();
// Unicode to code page 932: a scalar of the basic plane goes to the first
// key (in key order) whose scalar it is, except for these, each
// scalar << 16 | key (key 0: no code page 932 form), sorted by scalar; the
// table is iconv's conversion either way.
extern const unsigned unicodeExceptionCount;
extern const std::uint32_t unicodeExceptions[];

// The rows of the lead bytes, numbered 1 to kRows - 1 in byte order (-1 for
// a byte that is no lead byte), made from IsShiftJisLeadByte.
struct LeadRows {
    std::int8_t row[256];
    unsigned char lead[kRows];   // the lead byte of each row; 0 for row 0
    int leadBytes;
    constexpr LeadRows() : row(), lead(), leadBytes(0) {
        for (int byte = 0; byte < 256; ++byte) {
            row[byte] = -1;
            if (!IsShiftJisLeadByte(static_cast<unsigned char>(byte))) continue;
            if (++leadBytes >= kRows) continue;
            row[byte] = static_cast<std::int8_t>(leadBytes);
            lead[leadBytes] = static_cast<unsigned char>(byte);
        }
    }
};
inline constexpr LeadRows kLeadRows;
static_assert(kLeadRows.leadBytes == kRows - 1, "a row for each lead byte");

// The row of a key, -1 when the key is no code (a pair with a high byte
// that is not a lead byte).
inline int rowOf(unsigned key) {
    if (key < 0x100) return 0;
    if (key > 0xFFFF) return -1;
    return kLeadRows.row[key >> 8];
}
// The lead byte of a row's keys, 0 for row 0 (the single bytes): the
// inverse of rowOf.
constexpr unsigned leadOfRow(int row) { return row > 0 && row < kRows ? kLeadRows.lead[row] : 0u; }

// The number of set bits (without a library call where the target has no
// instruction for it).
inline unsigned bitCount(std::uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>((v * 0x0101010101010101ull) >> 56);
}

// The number of a key's entry, -1 when it has none.
inline long entryOf(const CodeRow* rows, unsigned key) {
    if (key > 0xFFFF) return -1;
    int r = rowOf(key);
    if (r < 0) return -1;
    const CodeRow& row = rows[r];
    unsigned low = key & 0xFF;
    unsigned word = low >> 6, bit = low & 63;
    if (!((row.present[word] >> bit) & 1)) return -1;
    return static_cast<long>(row.before[word]) +
           static_cast<long>(bitCount(row.present[word] & ((std::uint64_t{1} << bit) - 1)));
}

// The step coding of unicodeSteps, both ways.
inline std::vector<std::uint8_t> codeSteps(const std::vector<std::uint16_t>& values) {
    std::vector<std::uint8_t> out;
    long before = 0;
    for (std::uint16_t value : values) {
        const long step = static_cast<long>(value) - before;
        unsigned long n = step >= 0 ? 2ul * static_cast<unsigned long>(step) : 2ul * static_cast<unsigned long>(-step) - 1;
        for (; n >= 0x80; n >>= 7) out.push_back(static_cast<std::uint8_t>(n | 0x80));
        out.push_back(static_cast<std::uint8_t>(n));
        before = value;
    }
    return out;
}
inline std::vector<std::uint16_t> decodeSteps(const std::uint8_t* steps, unsigned count) {
    std::vector<std::uint16_t> values;
    long value = 0;
    unsigned long n = 0;
    int shift = 0;
    for (unsigned i = 0; i < count; ++i) {
        n |= static_cast<unsigned long>(steps[i] & 0x7F) << shift;
        shift += 7;
        if (steps[i] & 0x80) continue;
        value += n & 1 ? -static_cast<long>((n + 1) / 2) : static_cast<long>(n / 2);
        values.push_back(static_cast<std::uint16_t>(value));
        n = 0;
        shift = 0;
    }
    return values;
}

} // namespace glyphtable
