// Rasterising the M+ faces with FreeType and converting Shift-JIS with iconv:
// the reference that the glyph table is made from and tested against.
#include "tools/glyphs/reference.h"

#include <iconv.h>
#include <zlib.h>

#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/platform.h"

namespace glyphref {

namespace {

// Reads a file, inflating it when it is gzipped (zlib passes plain files
// through), so that FreeType can seek in memory.
bool readInflated(const std::string& path, std::vector<unsigned char>& out) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return false;
    unsigned char chunk[65536];
    int n = 0;
    while ((n = gzread(gz, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    // gzread gives 0 at the end of the data and a negative value on an error, so a read that broke
    // off does not pass for a whole file. An empty file fails too.
    bool ok = n == 0;
    gzclose(gz);
    return ok && !out.empty();
}

iconv_t converter(void* cd) { return static_cast<iconv_t>(cd); }
// iconv_open reports failure as -1 cast to iconv_t, not as null. toEuc_ is set only after a check
// against this, so there null alone means no converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

} // namespace

struct Faces::Face {
    // FT_New_Memory_Face does not copy the bytes, so this buffer must stay unchanged and outlive
    // the face.
    std::vector<unsigned char> data;
    FT_Face face = nullptr;
    int ascent = 0;
};

// The faces open independently: one that fails stays null and its characters have no pixels. When
// FreeType itself does not start, the converter is not opened either.
Faces::Faces(const std::string& fullWidth, const std::string& halfWidth) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    library_ = library;
    auto open = [&](const std::string& path) -> Face* {
        Face* f = new Face;
        if (!readInflated(path, f->data) ||
            FT_New_Memory_Face(library, f->data.data(), static_cast<FT_Long>(f->data.size()), 0,
                               &f->face) != 0) {
            delete f;
            return nullptr;
        }
        // The PCF faces carry one strike and one raw JIS charmap, not
        // active after opening.
        if (f->face->num_fixed_sizes > 0) FT_Select_Size(f->face, 0);
        if (f->face->num_charmaps > 0) FT_Set_Charmap(f->face, f->face->charmaps[0]);
        // FreeType gives the ascender in 1/64 pixel, so 512 becomes 8. The metrics belong to the
        // selected size, hence the strike is chosen first.
        f->ascent = static_cast<int>(f->face->size->metrics.ascender >> 6);
        return f;
    };
    full_ = open(fullWidth);
    half_ = open(halfWidth);
    // Both faces share one baseline, the full-width face's when it is open, so that single-byte
    // and double-byte characters line up. With neither open the default stays.
    if (full_)
        ascent_ = full_->ascent;
    else if (half_)
        ascent_ = half_->ascent;
    iconv_t cd = iconv_open("EUC-JP-MS", "CP932");
    if (cd != kNoConverter) toEuc_ = cd;
}

// Each face is closed before its bytes are freed, and the library goes last, because
// FT_Done_FreeType also destroys the faces still open in it.
Faces::~Faces() {
    for (Face* f : {full_, half_}) {
        if (!f) continue;
        FT_Done_Face(f->face);
        delete f;
    }
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (toEuc_) iconv_close(converter(toEuc_));
}

bool Faces::fullOpen() const { return full_ != nullptr; }
bool Faces::halfOpen() const { return half_ != nullptr; }

unsigned Faces::jisOf(unsigned char lead, unsigned char trail) const {
    if (!toEuc_) return 0;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[4] = {0, 0, 0, 0};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv_t cd = converter(toEuc_);
    // The converter is kept between calls, so it is put back in its initial state before each
    // character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
    // Only two bytes that are both 0xA1 or more form a JIS X 0208 code. This turns away half-width
    // katakana (0x8E first) and three-byte forms. Clearing the high bits gives the code: 82 A0
    // becomes A4 A2 in EUC, then 0x2422.
    if (sizeof out - outLeft != 2 || out[0] < 0xA1 || out[1] < 0xA1) return 0;
    return static_cast<unsigned>((out[0] & 0x7F) << 8 | (out[1] & 0x7F));
}

std::vector<Pixel> Faces::rasterise(Face* f, unsigned code) const {
    std::vector<Pixel> pixels;
    if (!f || code == 0) return pixels;
    FT_UInt index = FT_Get_Char_Index(f->face, code);
    // Index 0 is the face's missing-glyph picture, which must not be drawn as if it were the
    // character.
    if (index == 0) return pixels;
    if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return pixels;
    // The slot belongs to the face and the next load overwrites it, so the pixels are copied out
    // here.
    const FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // bitmap_top counts up from the baseline, dy down from the cell top: with ascent 8 and
    // bitmap_top 7 the first row is at 1.
    const int top = ascent_ - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        // The pitch is the distance in bytes between rows, padding included, so it cannot be
        // worked out from the width.
        const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            int coverage = 0;
            // Mono rows hold eight pixels a byte, highest bit first: column 10 is bit 5 of byte 1.
            // Grey levels are scaled to 0..255, and other pixel modes count as unlit.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (line[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = bm.num_grays > 1 ? static_cast<int>(line[col] * 255u / (bm.num_grays - 1)) : 0;
            if (coverage == 0) continue;
            pixels.push_back({slot->bitmap_left + static_cast<int>(col), top + static_cast<int>(row), coverage});
        }
    }
    return pixels;
}

std::vector<Pixel> Faces::pixels(unsigned key) const {
    if (key == 0) return {};
    if (key < 0x100) return rasterise(half_, key);
    // A pair without a JIS code arrives as 0, for which rasterise returns no pixels.
    return rasterise(full_, jisOf(static_cast<unsigned char>(key >> 8), static_cast<unsigned char>(key & 0xFF)));
}

std::optional<std::uint32_t> unicodeOf(const unsigned char* bytes, std::size_t n) {
    if (n == 0 || n > 2) return std::nullopt;
    // Naming the byte order keeps iconv from writing a byte order mark, so one scalar is exactly
    // four bytes.
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == kNoConverter) return std::nullopt;
    char in[2] = {static_cast<char>(bytes[0]), n == 2 ? static_cast<char>(bytes[1]) : '\0'};
    unsigned char out[16];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = n, outLeft = sizeof out;
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) return std::nullopt;
    // The top byte is widened before the shift, as 0x80 or more shifted by 24 would not fit an
    // int. 82 A0 gives 42 30 00 00, so 0x3042.
    return static_cast<std::uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
}

std::optional<unsigned> shiftJisOf(std::uint32_t scalar) {
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == kNoConverter) return std::nullopt;
    // The bytes are laid out lowest first by hand, whatever the machine's own order.
    char in[4] = {static_cast<char>(scalar & 0xFF), static_cast<char>(scalar >> 8 & 0xFF),
                  static_cast<char>(scalar >> 16 & 0xFF), static_cast<char>(scalar >> 24 & 0xFF)};
    unsigned char out[8];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in, outLeft = sizeof out;
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    const std::size_t n = sizeof out - outLeft;
    if (r == static_cast<std::size_t>(-1) || inLeft != 0 || n == 0 || n > 2) return std::nullopt;
    // U+3042 comes out as 82 A0 and gives 0x82A0; U+0041 gives the single byte 0x41.
    return n == 1 ? unsigned{out[0]} : unsigned{out[0]} << 8 | out[1];
}

std::string shiftJisToUtf8ByIconv(const std::string& text, bool escapeControls) {
    std::string out;
    auto escape = [&](unsigned char c) {
        char esc[5];
        std::snprintf(esc, sizeof esc, "\\x%02X", c);
        out += esc;
    };
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == kNoConverter) return out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (escapeControls && (c < 0x20 || c == 0x7F)) {
            escape(c);
            i += 1;
            continue;
        }
        bool lead = IsShiftJisLeadByte(c);
        // A lead byte at the very end goes in alone; iconv refuses it as incomplete and it is
        // escaped below.
        std::size_t n = (lead && i + 1 < text.size()) ? 2 : 1;
        char in[2] = {text[i], n == 2 ? text[i + 1] : '\0'};
        char buf[8];
        char* inPtr = in;
        std::size_t inLeft = n;
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
            out.append(buf, outPtr);
            i += n;
        } else {
            // Only the first byte is escaped, and the second is read again as a character of its
            // own: 82 20 gives \x82 and then a space.
            escape(c);
            i += 1;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace glyphref
