// quillmere-art: turns a text pixel map into a PNG.
//
//   quillmere-art [--scale N] [--pad P] [--true-colour] MAP.txt OUT.png
//   quillmere-art --check MAP.txt PICTURE.png
//
// The picture is written with a palette (alpha in tRNS) of the fewest bits a
// pixel that hold its colours; --true-colour writes RGB, or RGBA for a
// transparent map, as a Windows icon's PNG entries of 32 bits want.
//
// --pad P puts a border of P background pixels (transparent ones for a
// transparent map) around the scaled picture, so that a small icon can fill
// a slightly larger size without being scaled by a fraction.
//
// --check decodes PICTURE.png and compares it with what MAP.txt draws (at
// scale 1): status 0 when every pixel matches, 1 at the first difference.
//
// A map is a list of lines, read top to bottom:
//
//   # text                 a comment (also after a directive)
//   size W H               the canvas, filled with the background colour
//   background R G B       the canvas colour (default 0 0 0)
//   transparent            write RGBA: background pixels get alpha 0
//   colour C R G B         palette entry for the character C
//   at X Y                 the rows that follow are drawn from (X, Y) down
//   |...|                  one row of pixels, a character each; '.' leaves
//                          the pixel as it is; the closing '|' is optional
//   rect C X Y W H         a filled rectangle in the colour of C
//   define NAME ... end    the rows in between become the stamp NAME
//   use NAME X Y [mirror]  draws the stamp NAME at (X, Y), optionally
//                          flipped left to right
//   include FILE [X Y]     reads FILE (relative to this file) with its
//                          positions shifted by (X, Y)
//
// Positions are relative to the current origin (moved by include). A stamp
// keeps characters, not colours: they are looked up when the stamp is used,
// so one stamp can be drawn in several palettes. Every error names the file
// and line and ends the program with status 1; nothing is written then.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    unsigned char r, g, b;
};

struct Stamp {
    std::vector<std::string> rows;
};

struct Canvas {
    int width = 0;
    int height = 0;
    Rgb background{0, 0, 0};
    bool transparent = false;
    std::vector<Rgb> pixels;
    std::vector<bool> painted;  // false: still the background
};

struct Where {
    std::string file;
    int line;
};

[[noreturn]] void fail(const Where& at, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", at.file.c_str(), at.line, message.c_str());
    std::exit(1);
}

class MapReader {
public:
    Canvas canvas;

    void readFile(const std::string& path, int originX, int originY, int depth) {
        if (depth > 16) fail({path, 0}, "includes nested too deeply");
        std::ifstream in(path);
        if (!in) fail({path, 0}, std::string("cannot open: ") + std::strerror(errno));
        std::string line;
        int lineNumber = 0;
        int rowX = 0, rowY = 0;
        bool rowsPlaced = false;
        std::string defining;  // the stamp being defined, if any
        while (std::getline(in, line)) {
            ++lineNumber;
            Where at{path, lineNumber};
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '|') {
                std::string row = line.substr(1);
                if (!row.empty() && row.back() == '|') row.pop_back();
                if (!defining.empty()) {
                    stamps[defining].rows.push_back(row);
                } else {
                    if (!rowsPlaced) fail(at, "a row before any 'at'");
                    drawRow(at, row, originX + rowX, originY + rowY, false);
                    ++rowY;
                }
                continue;
            }
            std::string text = line.substr(0, line.find('#'));
            std::istringstream words(text);
            std::string word;
            if (!(words >> word)) continue;
            if (word == "end") {
                if (defining.empty()) fail(at, "'end' without 'define'");
                defining.clear();
            } else if (!defining.empty()) {
                fail(at, "only rows and 'end' may follow 'define'");
            } else if (word == "size") {
                int w = number(at, words), h = number(at, words);
                if (w < 1 || h < 1 || w > 4096 || h > 4096) fail(at, "size out of range");
                if (canvas.width != 0) fail(at, "size given twice");
                canvas.width = w;
                canvas.height = h;
                canvas.pixels.assign(static_cast<size_t>(w) * h, canvas.background);
                canvas.painted.assign(static_cast<size_t>(w) * h, false);
            } else if (word == "background") {
                if (canvas.width != 0) fail(at, "background must come before size");
                canvas.background = colour(at, words);
            } else if (word == "transparent") {
                canvas.transparent = true;
            } else if (word == "colour") {
                std::string key;
                if (!(words >> key) || key.size() != 1 || key == "." || key == "|")
                    fail(at, "colour needs one character other than '.' and '|'");
                palette[key[0]] = colour(at, words);
            } else if (word == "at") {
                rowX = number(at, words);
                rowY = number(at, words);
                rowsPlaced = true;
            } else if (word == "rect") {
                std::string key;
                words >> key;
                int x = number(at, words), y = number(at, words);
                int w = number(at, words), h = number(at, words);
                if (key.size() != 1) fail(at, "rect needs one colour character");
                for (int dy = 0; dy < h; ++dy)
                    drawRow(at, std::string(static_cast<size_t>(w < 0 ? 0 : w), key[0]),
                            originX + x, originY + y + dy, false);
            } else if (word == "define") {
                if (!(words >> defining)) fail(at, "define needs a name");
                stamps[defining].rows.clear();
            } else if (word == "use") {
                std::string name, flag;
                words >> name;
                int x = number(at, words), y = number(at, words);
                bool mirror = false;
                if (words >> flag) {
                    if (flag != "mirror") fail(at, "unknown flag '" + flag + "'");
                    mirror = true;
                }
                auto found = stamps.find(name);
                if (found == stamps.end()) fail(at, "no stamp named '" + name + "'");
                const Stamp stamp = found->second;
                for (size_t i = 0; i < stamp.rows.size(); ++i)
                    drawRow(at, stamp.rows[i], originX + x,
                            originY + y + static_cast<int>(i), mirror, stampWidth(stamp));
            } else if (word == "include") {
                std::string file;
                if (!(words >> file)) fail(at, "include needs a file");
                int x = 0, y = 0;
                if (words >> x) {
                    if (!(words >> y)) fail(at, "include needs both X and Y");
                }
                readFile(directoryOf(path) + file, originX + x, originY + y, depth + 1);
            } else {
                fail(at, "unknown directive '" + word + "'");
            }
        }
        if (!defining.empty()) fail({path, lineNumber}, "define '" + defining + "' has no end");
    }

private:
    std::map<char, Rgb> palette;
    std::map<std::string, Stamp> stamps;

    static std::string directoryOf(const std::string& path) {
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    static int stampWidth(const Stamp& stamp) {
        size_t width = 0;
        for (const std::string& row : stamp.rows) width = row.size() > width ? row.size() : width;
        return static_cast<int>(width);
    }

    static int number(const Where& at, std::istringstream& words) {
        long value;
        if (!(words >> value) || value < -100000 || value > 100000) fail(at, "a number is missing");
        return static_cast<int>(value);
    }

    static Rgb colour(const Where& at, std::istringstream& words) {
        int r = number(at, words), g = number(at, words), b = number(at, words);
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
            fail(at, "colour components are 0 to 255");
        return Rgb{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                   static_cast<unsigned char>(b)};
    }

    // Draws one row of characters; a mirrored row is flipped within the
    // stamp's width so that the stamp keeps its place.
    void drawRow(const Where& at, const std::string& row, int x, int y, bool mirror,
                 int width = 0) {
        if (canvas.width == 0) fail(at, "drawing before 'size'");
        for (size_t i = 0; i < row.size(); ++i) {
            char key = row[i];
            if (key == '.') continue;
            auto found = palette.find(key);
            if (found == palette.end()) fail(at, std::string("no colour for '") + key + "'");
            int px = mirror ? x + width - 1 - static_cast<int>(i) : x + static_cast<int>(i);
            if (px < 0 || y < 0 || px >= canvas.width || y >= canvas.height)
                fail(at, "pixel (" + std::to_string(px) + ", " + std::to_string(y) +
                             ") lies outside the canvas");
            size_t index = static_cast<size_t>(y) * canvas.width + px;
            canvas.pixels[index] = found->second;
            canvas.painted[index] = true;
        }
    }
};

// The colour of an output pixel: RGB and alpha.
struct Rgba {
    unsigned char r, g, b, a;
    bool operator<(const Rgba& o) const {
        // Transparent entries first, so that the tRNS chunk stays short.
        if ((a == 255) != (o.a == 255)) return a != 255;
        return std::memcmp(this, &o, sizeof *this) < 0;
    }
};

// Encodes the canvas into out, the smallest way libpng offers for a picture
// of few colours: as a palette of the fewest bits per pixel that hold it
// (alpha in tRNS), compressed at zlib's level 9; without a palette (asked
// for, or more than 256 colours) as RGB or RGBA. The row buffer belongs to the caller: a write
// error's longjmp back to the setjmp below must skip no C++ object, and a
// vector made between the two would be left undestroyed.
bool encodePng(std::FILE* out, const Canvas& canvas, int scale, int pad, std::vector<unsigned char>& row,
               const std::map<Rgba, int>& palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const bool indexed = !palette.empty();
    const int channels = indexed ? 1 : canvas.transparent ? 4 : 3;
    const int depth = !indexed ? 8 : palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
    const int width = canvas.width * scale + 2 * pad, height = canvas.height * scale + 2 * pad;
    png_init_io(png, out);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, depth,
                 indexed ? PNG_COLOR_TYPE_PALETTE : canvas.transparent ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_color colours[256];
        png_byte alpha[256];
        int transparent = 0;
        for (const auto& [colour, index] : palette) {
            colours[index] = png_color{colour.r, colour.g, colour.b};
            alpha[index] = colour.a;
            if (colour.a != 255) transparent = index + 1;
        }
        png_set_PLTE(png, info, colours, static_cast<int>(palette.size()));
        if (transparent > 0) png_set_tRNS(png, info, alpha, transparent, nullptr);
    }
    png_write_info(png, info);
    if (indexed) png_set_packing(png);
    row.resize(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* o = &row[static_cast<size_t>(x) * channels];
            const int cx = x - pad, cy = y - pad;
            const bool inside = cx >= 0 && cy >= 0 && cx < width - 2 * pad && cy < height - 2 * pad;
            size_t index = inside ? static_cast<size_t>(cy / scale) * canvas.width + cx / scale : 0;
            const Rgb& p = inside ? canvas.pixels[index] : canvas.background;
            const unsigned char a = !canvas.transparent || (inside && canvas.painted[index]) ? 255 : 0;
            if (indexed) {
                o[0] = static_cast<unsigned char>(palette.at(Rgba{p.r, p.g, p.b, a}));
                continue;
            }
            o[0] = p.r;
            o[1] = p.g;
            o[2] = p.b;
            if (channels == 4) o[3] = a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The colours of the written picture, numbered in order; empty when there
// are more than a palette holds.
std::map<Rgba, int> paletteOf(const Canvas& canvas, int pad) {
    std::map<Rgba, int> palette;
    auto add = [&](const Rgb& p, unsigned char a) { palette.emplace(Rgba{p.r, p.g, p.b, a}, 0); };
    if (pad > 0) add(canvas.background, canvas.transparent ? 0 : 255);
    for (size_t i = 0; i < canvas.pixels.size() && palette.size() <= 256; ++i)
        add(canvas.pixels[i], !canvas.transparent || canvas.painted[i] ? 255 : 0);
    if (palette.size() > 256) return {};
    int next = 0;
    for (auto& entry : palette) entry.second = next++;
    return palette;
}

bool writePng(const std::string& path, const Canvas& canvas, int scale, int pad, bool trueColour) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::vector<unsigned char> row;
    const std::map<Rgba, int> palette = trueColour ? std::map<Rgba, int>{} : paletteOf(canvas, pad);
    bool written = encodePng(out, canvas, scale, pad, row, palette);
    return std::fclose(out) == 0 && written;
}

// Reads a PNG into 8-bit RGBA; false when it cannot be decoded.
bool readPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

int checkPicture(const Canvas& canvas, const std::string& path) {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    if (!readPng(path, width, height, rgba)) {
        std::fprintf(stderr, "%s: cannot be decoded\n", path.c_str());
        return 1;
    }
    if (width != canvas.width || height != canvas.height) {
        std::fprintf(stderr, "%s: %d x %d, the map draws %d x %d\n", path.c_str(), width, height,
                     canvas.width, canvas.height);
        return 1;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t index = static_cast<size_t>(y) * width + x;
            const Rgb& p = canvas.pixels[index];
            const unsigned char* q = &rgba[index * 4];
            int alpha = canvas.transparent && !canvas.painted[index] ? 0 : 255;
            bool same = q[3] == alpha && (alpha == 0 || (q[0] == p.r && q[1] == p.g && q[2] == p.b));
            if (!same) {
                std::fprintf(stderr,
                             "%s: pixel (%d, %d) is %d %d %d alpha %d, the map draws %d %d %d alpha %d\n",
                             path.c_str(), x, y, q[0], q[1], q[2], q[3], p.r, p.g, p.b, alpha);
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    int pad = 0;
    bool check = false;
    bool trueColour = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 16) {
                std::fprintf(stderr, "quillmere-art: --scale takes 1 to 16\n");
                return 2;
            }
        } else if (arg == "--pad" && i + 1 < argc) {
            pad = std::atoi(argv[++i]);
            if (pad < 0 || pad > 64) {
                std::fprintf(stderr, "quillmere-art: --pad takes 0 to 64\n");
                return 2;
            }
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--true-colour") {
            trueColour = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr,
                     "usage: quillmere-art [--scale N] [--pad P] [--true-colour] MAP.txt OUT.png\n"
                     "       quillmere-art --check MAP.txt PICTURE.png\n");
        return 2;
    }
    MapReader reader;
    reader.readFile(files[0], 0, 0, 0);
    if (reader.canvas.width == 0) fail({files[0], 0}, "no 'size' given");
    if (check) return checkPicture(reader.canvas, files[1]);
    if (!writePng(files[1], reader.canvas, scale, pad, trueColour)) {
        std::fprintf(stderr, "quillmere-art: cannot write %s\n", files[1].c_str());
        return 1;
    }
    return 0;
}
