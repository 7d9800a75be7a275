// Shift-JIS text drawn with the 10-dot M+ bitmap faces through FreeType:
// single bytes from the half-width (JIS X 0201) face, 5 px apart, double-byte
// characters from the full-width (JIS X 0208) face, 10 px apart. Glyphs are
// rasterised once and kept.
#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

constexpr int kHalfAdvance = 5;
constexpr int kFullAdvance = 10;

const char* const kDefaultFullWidth = "/usr/share/fonts/X11/misc/mplus_j10r.pcf.gz";
const char* const kDefaultHalfWidth = "/usr/share/fonts/X11/misc/mplus_j10r-jisx0201.pcf.gz";

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// One lit pixel of a glyph, relative to the top-left of its cell.
struct GlyphPixel {
    std::int16_t dx, dy;
    std::uint8_t coverage;
};

struct Glyph {
    bool ready = false;
    std::vector<GlyphPixel> pixels;
    // The box of the pixels' offsets (empty when there are none); a glyph
    // whose box lies on screen is drawn without testing every pixel.
    int minDx = 0, maxDx = -1, minDy = 0, maxDy = -1;
    bool opaque = true;                   // every pixel at full coverage
};

// A face opened from the inflated file held in memory.
struct Face {
    std::vector<unsigned char> data;
    FT_Face face = nullptr;
    int ascent = 0;
};

struct Fonts {
    std::string fullPath = kDefaultFullWidth;
    std::string halfPath = kDefaultHalfWidth;
    bool opened = false;
    FT_Library library = nullptr;
    Face full, half;
    int ascent = 8;                       // baseline below the cell top
    iconv_t toEuc = reinterpret_cast<iconv_t>(-1);
    // Indexed by the single byte, or by lead << 8 | trail: a page of 256
    // glyphs per high byte, made when first used, so the few pages a text
    // uses stay small and close together.
    std::vector<std::unique_ptr<std::array<Glyph, 256>>> glyphPages =
        std::vector<std::unique_ptr<std::array<Glyph, 256>>>(256);
};

Fonts fonts;

void closeFace(Face& f) {
    if (f.face) FT_Done_Face(f.face);
    f.face = nullptr;
    f.data.clear();
    f.data.shrink_to_fit();
}

void closeFonts() {
    closeFace(fonts.full);
    closeFace(fonts.half);
    if (fonts.library) FT_Done_FreeType(fonts.library);
    fonts.library = nullptr;
    for (auto& page : fonts.glyphPages) page.reset();
    fonts.opened = false;
}

// Reads a file, inflating it when it is gzipped (zlib passes plain files
// through), so that FreeType can seek in memory.
bool readInflated(const std::string& path, std::vector<unsigned char>& out) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return false;
    unsigned char chunk[65536];
    int n = 0;
    while ((n = gzread(gz, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = n == 0;
    gzclose(gz);
    return ok && !out.empty();
}

void openFace(const std::string& path, Face& f) {
    if (!readInflated(path, f.data)) return;
    if (FT_New_Memory_Face(fonts.library, f.data.data(), static_cast<FT_Long>(f.data.size()), 0,
                           &f.face) != 0) {
        f.face = nullptr;
        f.data.clear();
        return;
    }
    // The PCF faces carry one strike and one raw JIS charmap, not active
    // after opening.
    if (f.face->num_fixed_sizes > 0) FT_Select_Size(f.face, 0);
    if (f.face->num_charmaps > 0) FT_Set_Charmap(f.face, f.face->charmaps[0]);
    f.ascent = static_cast<int>(f.face->size->metrics.ascender >> 6);
}

void openFonts() {
    if (fonts.opened) return;
    fonts.opened = true;
    if (FT_Init_FreeType(&fonts.library) != 0) {
        fonts.library = nullptr;
        return;
    }
    openFace(fonts.fullPath, fonts.full);
    openFace(fonts.halfPath, fonts.half);
    if (fonts.full.face)
        fonts.ascent = fonts.full.ascent;
    else if (fonts.half.face)
        fonts.ascent = fonts.half.ascent;
    if (fonts.toEuc == reinterpret_cast<iconv_t>(-1)) fonts.toEuc = iconv_open("EUC-JP-MS", "CP932");
}

// The JIS X 0208 code of a double-byte character, 0 when it has none.
unsigned jisOf(unsigned char lead, unsigned char trail) {
    if (fonts.toEuc != reinterpret_cast<iconv_t>(-1)) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[4] = {0, 0, 0, 0};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 2, outLeft = sizeof out;
        iconv(fonts.toEuc, nullptr, nullptr, nullptr, nullptr);
        if (iconv(fonts.toEuc, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return 0;
        if (sizeof out - outLeft != 2 || out[0] < 0xA1 || out[1] < 0xA1) return 0;
        return static_cast<unsigned>((out[0] & 0x7F) << 8 | (out[1] & 0x7F));
    }
    // No converter: the Shift-JIS arithmetic.
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    unsigned row = lead <= 0x9F ? (lead - 0x81) * 2 + 0x21 : (lead - 0xE0) * 2 + 0x5F;
    unsigned t = trail - (trail > 0x7F ? 1 : 0);
    if (t >= 0x9E) {
        ++row;
        t = t - 0x9E + 0x21;
    } else {
        t = t - 0x40 + 0x21;
    }
    if (row > 0x7E) return 0;
    return row << 8 | t;
}

void rasterise(Glyph& g, Face& f, unsigned code) {
    g.ready = true;
    if (!f.face || code == 0) return;
    FT_UInt index = FT_Get_Char_Index(f.face, code);
    if (index == 0) return;
    if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return;
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    int top = fonts.ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            unsigned coverage = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (line[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = bm.num_grays > 1 ? line[col] * 255u / (bm.num_grays - 1) : 0;
            if (coverage == 0) continue;
            const int dx = slot->bitmap_left + static_cast<int>(col);
            const int dy = top + static_cast<int>(row);
            if (g.pixels.empty()) {
                g.minDx = g.maxDx = dx;
                g.minDy = g.maxDy = dy;
            }
            g.minDx = std::min(g.minDx, dx);
            g.maxDx = std::max(g.maxDx, dx);
            g.minDy = std::min(g.minDy, dy);
            g.maxDy = std::max(g.maxDy, dy);
            if (coverage < 255) g.opaque = false;
            g.pixels.push_back({static_cast<std::int16_t>(slot->bitmap_left + static_cast<int>(col)),
                                static_cast<std::int16_t>(top + static_cast<int>(row)),
                                static_cast<std::uint8_t>(coverage)});
        }
    }
}

const Glyph& glyphOf(unsigned key) {
    std::unique_ptr<std::array<Glyph, 256>>& page = fonts.glyphPages[(key >> 8) & 0xFF];
    if (!page) page = std::make_unique<std::array<Glyph, 256>>();
    Glyph& g = (*page)[key & 0xFF];
    if (!g.ready) {
        if (key < 0x100)
            rasterise(g, fonts.half, key);
        else
            rasterise(g, fonts.full, jisOf(static_cast<unsigned char>(key >> 8),
                                           static_cast<unsigned char>(key & 0xFF)));
    }
    return g;
}

// Calls visit(key, advance) for each character of the first len bytes; a
// lead byte with no trail inside them is a blank half-width cell (key 0).
template <class Visit>
void forEachChar(const unsigned char* s, std::size_t len, Visit visit) {
    std::size_t i = 0;
    while (i < len) {
        unsigned char c = s[i];
        if (isLeadByte(c)) {
            if (i + 1 < len) {
                visit(static_cast<unsigned>(c << 8 | s[i + 1]), kFullAdvance);
                i += 2;
            } else {
                visit(0u, kHalfAdvance);
                i += 1;
            }
        } else {
            visit(static_cast<unsigned>(c), kHalfAdvance);
            i += 1;
        }
    }
}

void drawText(int x, int y, const char* text, std::size_t len, Colour colour) {
    if (core::detail::tracing()) {
        core::DrawCall call;
        call.kind = core::DrawCall::Text;
        call.x1 = x;
        call.y1 = y;
        call.colour = colour;
        call.text.assign(text, len);
        core::detail::record(call);
    }
    core::Framebuffer& fb = core::framebuffer();
    int opacity = core::detail::blendAlpha();
    if (fb.pixels.empty() || opacity <= 0) return;
    openFonts();
    colour &= 0xFFFFFF;
    long long pen = x;
    forEachChar(reinterpret_cast<const unsigned char*>(text), len, [&](unsigned key, int advance) {
        if (key != 0 && pen > -kFullAdvance * 2 && pen < fb.width + kFullAdvance) {
            const Glyph& g = glyphOf(key);
            const bool onScreen = pen + g.minDx >= 0 && pen + g.maxDx < fb.width &&
                                  static_cast<long long>(y) + g.minDy >= 0 &&
                                  static_cast<long long>(y) + g.maxDy < fb.height;
            if (onScreen && g.opaque && opacity >= 255) {
                // The usual case: solid pixels, all inside the framebuffer.
                const long long origin = static_cast<long long>(y) * fb.width + pen;
                std::uint32_t* pixels = fb.pixels.data();
                for (const GlyphPixel& p : g.pixels)
                    pixels[origin + static_cast<long long>(p.dy) * fb.width + p.dx] = colour;
                pen += advance;
                return;
            }
            for (const GlyphPixel& p : g.pixels) {
                long long px = pen + p.dx;
                long long py = static_cast<long long>(y) + p.dy;
                if (px < 0 || py < 0 || px >= fb.width || py >= fb.height) continue;
                std::uint32_t& d = fb.pixels[static_cast<std::size_t>(py) * fb.width + px];
                int a = p.coverage == 255 ? opacity : opacity * p.coverage / 255;
                d = core::detail::mix(d, colour, a);
            }
        }
        pen += advance;
    });
}

// The length of the longest prefix of text[0, len) that ends on a character
// boundary.
std::size_t wholeCharacters(const char* text, std::size_t len) {
    std::size_t i = 0;
    while (i < len) {
        if (isLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= len) break;
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

} // namespace

namespace core {

void setFontFiles(const std::string& fullWidth, const std::string& halfWidth) {
    if (fullWidth == fonts.fullPath && halfWidth == fonts.halfPath) return;
    closeFonts();
    fonts.fullPath = fullWidth;
    fonts.halfPath = halfWidth;
}

namespace detail {

void readyFonts() { openFonts(); }

void resetText() { setFontFiles(kDefaultFullWidth, kDefaultHalfWidth); }

} // namespace detail

} // namespace core

int DrawTextAt(int x, int y, const char* text, Colour colour, Colour /*edgeColour*/) {
    if (!text) return 0;
    drawText(x, y, text, std::strlen(text), colour);
    return 0;
}

int DrawFormattedText(int x, int y, Colour colour, const char* format, ...) {
    if (!format) return 0;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return 0;
    std::size_t len = std::strlen(buffer);
    // Cut short: never end inside a double-byte character.
    if (static_cast<std::size_t>(n) >= sizeof buffer) len = wholeCharacters(buffer, len);
    drawText(x, y, buffer, len, colour);
    return 0;
}

int MeasureTextWidth(const char* text, int length, int /*flag*/) {
    if (!text || length <= 0) return 0;
    std::size_t len = strnlen(text, static_cast<std::size_t>(length));
    int width = 0;
    forEachChar(reinterpret_cast<const unsigned char*>(text), len,
                [&](unsigned, int advance) { width += advance; });
    return width;
}
