// The FreeType and iconv rasterisation of the 10-dot M+ faces that the glyph
// table is made from, and that the tests compare the table against. Build
// time only: the game draws from the generated table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphref {

// One lit pixel, relative to the top-left of the character's cell.
struct Pixel {
    int dx, dy;
    int coverage;   // 1..255
};

// The two faces, PCF, gzipped or not: the full-width (JIS X 0208) face for
// double-byte characters and the half-width (JIS X 0201) face for single
// bytes.
class Faces {
public:
    Faces(const std::string& fullWidth, const std::string& halfWidth);
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    bool fullOpen() const;
    bool halfOpen() const;
    // The baseline below the cell top.
    int ascent() const { return ascent_; }

    // The pixels of a character: a single byte (key < 0x100) from the
    // half-width face by its byte, a pair (lead << 8 | trail) from the
    // full-width face by its JIS X 0208 code (code page 932 to EUC-JP-MS).
    // Key 0 and characters without a glyph have none.
    std::vector<Pixel> pixels(unsigned key) const;

    // The JIS X 0208 code of a double-byte character, 0 when it has none.
    unsigned jisOf(unsigned char lead, unsigned char trail) const;

private:
    struct Face;
    std::vector<Pixel> rasterise(Face* face, unsigned code) const;
    void* library_ = nullptr;
    Face* full_ = nullptr;
    Face* half_ = nullptr;
    int ascent_ = 8;
    void* toEuc_ = nullptr;
};

// The Unicode scalar of one code page 932 character of one or two bytes, as
// iconv converts it; none when the bytes are not a whole character of the
// code page or give more than one scalar.
std::optional<std::uint32_t> unicodeOf(const unsigned char* bytes, std::size_t n);

// The code page 932 form of one Unicode scalar as iconv converts it (the key
// of platform/glyph_table.h: a byte, or lead << 8 | trail); none when iconv
// has no form for it.
std::optional<unsigned> shiftJisOf(std::uint32_t scalar);

// Shift-JIS text to UTF-8 through iconv, character by character, bytes that
// are not valid code page 932 (and, with escapeControls, control bytes) as
// \xNN: the conversion the platform layer's table has to give.
std::string shiftJisToUtf8ByIconv(const std::string& text, bool escapeControls);

} // namespace glyphref
