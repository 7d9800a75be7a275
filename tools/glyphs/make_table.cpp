// quillmere-glyphs FULL.pcf[.gz] HALF.pcf[.gz] OUT.cpp
// Writes the glyph and character tables of platform/glyph_table.h as a C++
// source: every Shift-JIS character's pixels as the FreeType rasterisation of
// the two faces gives them (tools/glyphs/reference.h), its Unicode scalar
// for the conversion to UTF-8, and where iconv's conversion back from
// Unicode differs from the first code of a scalar in key order. Fails, writing nothing, when a face cannot be
// read or a glyph does not fit the table's cell.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/glyph_table.h"
#include "platform/platform.h"
#include "tools/glyphs/reference.h"

namespace {

struct Rows {
    glyphtable::CodeRow rows[glyphtable::kRows] = {};
    unsigned entries = 0;
    void add(unsigned key) {
        glyphtable::CodeRow& row = rows[glyphtable::rowOf(key)];
        row.present[(key & 0xFF) >> 6] |= std::uint64_t{1} << (key & 63);
        ++entries;
    }
};

// Calls visit(key, bytes, n) for every key in key order.
template <class Visit>
void forEachKey(Visit visit) {
    for (int row = 0; row < glyphtable::kRows; ++row) {
        unsigned lead = glyphtable::leadOfRow(row);
        for (unsigned low = 0; low < 256; ++low) {
            unsigned char bytes[2] = {static_cast<unsigned char>(lead ? lead : low),
                                      static_cast<unsigned char>(low)};
            visit(row, lead << 8 | low, bytes, lead ? 2u : 1u);
        }
    }
}

void writeRows(std::FILE* out, const char* name, Rows& r) {
    std::fprintf(out, "const CodeRow %s[kRows] = {\n", name);
    unsigned before = 0;
    for (glyphtable::CodeRow& row : r.rows) {
        std::fprintf(out, "    {{");
        for (int w = 0; w < 4; ++w)
            std::fprintf(out, "%s0x%016llxull", w ? ", " : "", static_cast<unsigned long long>(row.present[w]));
        std::fprintf(out, "}, {");
        for (int w = 0; w < 4; ++w) {
            std::fprintf(out, "%s%u", w ? ", " : "", before);
            before += glyphtable::bitCount(row.present[w]);
        }
        std::fprintf(out, "}},\n");
    }
    std::fprintf(out, "};\n\n");
}

int fail(const std::string& message) {
    std::fprintf(stderr, "quillmere-glyphs: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: quillmere-glyphs FULL.pcf[.gz] HALF.pcf[.gz] OUT.cpp");
    const std::string outPath = argv[3];
    glyphref::Faces faces(argv[1], argv[2]);
    if (!faces.fullOpen()) return fail(std::string("cannot read the full-width face ") + argv[1]);
    if (!faces.halfOpen()) return fail(std::string("cannot read the half-width face ") + argv[2]);

    Rows glyphs, unicode;
    std::vector<std::uint8_t> bits;
    std::vector<std::uint16_t> scalars;
    std::map<std::uint32_t, unsigned> firstKey;   // the first key of each scalar
    std::string error;
    forEachKey([&](int row, unsigned key, const unsigned char* bytes, unsigned n) {
        if (!error.empty()) return;
        // The text never draws key 0 nor a lead byte by itself (a lead byte
        // takes the next byte as its trail, or is a blank cell at the end).
        const bool loneLead = row == 0 && IsShiftJisLeadByte(static_cast<unsigned char>(key));
        const bool drawable = key != 0 && !loneLead && (key & 0xFF) != 0;
        std::vector<glyphref::Pixel> pixels;
        if (drawable) pixels = faces.pixels(key);
        if (!pixels.empty()) {
            const std::size_t base = static_cast<std::size_t>(glyphs.entries) * glyphtable::kGlyphBytes * 8;
            bits.resize(base / 8 + glyphtable::kGlyphBytes, 0);
            for (const glyphref::Pixel& p : pixels) {
                if (p.coverage != 255 || p.dx < 0 || p.dx >= glyphtable::kCellWidth || p.dy < 0 ||
                    p.dy >= glyphtable::kCellHeight) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "the glyph of 0x%X has a pixel at (%d, %d) of coverage %d, outside the %d x %d cell or not solid",
                                  key, p.dx, p.dy, p.coverage, glyphtable::kCellWidth, glyphtable::kCellHeight);
                    error = text;
                    return;
                }
                std::size_t at = base + static_cast<std::size_t>(p.dy * glyphtable::kCellWidth + p.dx);
                bits[at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
            }
            glyphs.add(key);
        }
        std::optional<std::uint32_t> scalar = glyphref::unicodeOf(bytes, n);
        if (scalar) {
            if (*scalar > 0xFFFF) {
                char text[80];
                std::snprintf(text, sizeof text, "0x%X converts to U+%X, beyond the table's 16 bits", key, *scalar);
                error = text;
                return;
            }
            scalars.push_back(static_cast<std::uint16_t>(*scalar));
            firstKey.emplace(*scalar, key);
            unicode.add(key);
        }
    });
    if (!error.empty()) return fail(error);

    // UTF-8 text to code page 932: a scalar becomes the first key that
    // converts to it, unless iconv converts it to another code or to none
    // (the scalars of the NEC and IBM rows that share a character; the
    // forms other systems write for code page 932's own characters).
    std::vector<std::uint32_t> exceptions;
    for (std::uint32_t scalar = 0; scalar <= 0xFFFF; ++scalar) {
        if (scalar >= 0xD800 && scalar <= 0xDFFF) continue;
        const std::optional<unsigned> back = glyphref::shiftJisOf(scalar);
        auto first = firstKey.find(scalar);
        const unsigned derived = first == firstKey.end() ? 0 : first->second;
        const unsigned wanted = back ? *back : 0;
        if (back && *back == 0 && scalar != 0) return fail("iconv converts a character to 0");
        if (derived != wanted) exceptions.push_back(scalar << 16 | wanted);
    }
    // The six characters that other systems write for code page 932's own
    // must have their codes, whatever the iconv at hand does with them.
    const std::uint32_t six[][2] = {{0x301C, 0x8160}, {0x2212, 0x817C}, {0x2016, 0x8161},
                                    {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00AC, 0x81CA}};
    for (const auto& pair : six) {
        const std::optional<unsigned> back = glyphref::shiftJisOf(pair[0]);
        if (!back || *back != pair[1]) {
            char text[96];
            std::snprintf(text, sizeof text, "iconv does not convert U+%04X to 0x%X", pair[0], pair[1]);
            return fail(text);
        }
    }
    if (exceptions.empty()) exceptions.push_back(0);
    bits.resize(bits.size() + glyphtable::kGlyphPadding, 0);
    if (scalars.empty()) scalars.push_back(0);

    const std::string tmpPath = outPath + ".tmp";
    std::FILE* out = std::fopen(tmpPath.c_str(), "wb");
    if (!out) return fail("cannot write " + tmpPath);
    std::fprintf(out,
                 "// Made by quillmere-glyphs from the 10-dot M+ bitmap faces; do not edit.\n"
                 "// %u glyphs, %u characters with a Unicode scalar.\n"
                 "#include \"platform/glyph_table.h\"\n\nnamespace glyphtable {\n\n",
                 glyphs.entries, unicode.entries);
    writeRows(out, "glyphRows", glyphs);
    std::fprintf(out, "const std::uint8_t glyphBits[%zu] = {", bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i)
        std::fprintf(out, "%s0x%02x,", i % 20 == 0 ? "\n    " : "", bits[i]);
    std::fprintf(out, "\n};\n\n");
    writeRows(out, "unicodeRows", unicode);
    const std::vector<std::uint8_t> steps = glyphtable::codeSteps(scalars);
    std::fprintf(out, "const unsigned unicodeStepBytes = %zu;\n", steps.size());
    std::fprintf(out, "const std::uint8_t unicodeSteps[%zu] = {", steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        std::fprintf(out, "%s0x%02x,", i % 20 == 0 ? "\n    " : "", steps[i]);
    std::fprintf(out, "\n};\n\n");
    std::fprintf(out, "const unsigned unicodeExceptionCount = %zu;\n", exceptions.size());
    std::fprintf(out, "const std::uint32_t unicodeExceptions[%zu] = {", exceptions.size());
    for (std::size_t i = 0; i < exceptions.size(); ++i)
        std::fprintf(out, "%s0x%08x,", i % 8 == 0 ? "\n    " : "", exceptions[i]);
    std::fprintf(out, "\n};\n\n} // namespace glyphtable\n");
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::remove(tmpPath.c_str());
        return fail("cannot write " + outPath);
    }
    std::printf("quillmere-glyphs: %u glyphs (%zu bytes), %u characters (%zu bytes), %zu conversions back "
                "that differ from the first code\n", glyphs.entries, bits.size(), unicode.entries,
                steps.size(), exceptions.size());
    return 0;
}
