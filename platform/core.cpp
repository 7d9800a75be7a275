// The state shared by every backend: settings, the framebuffer's start and
// end, random source, the configuration operations and Shift-JIS conversion.
#include "platform/core.h"

#include <cfloat>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <random>

#include "platform/glyph_table.h"
#include "platform/internal.h"
#include "platform/system.h"
#include "platform/platform.h"
#include "platform/wide_multiply.h"

namespace core {

namespace {

Settings theSettings;

std::mt19937_64 generator;
std::optional<std::uint64_t> fixedSeed;
std::deque<int> randomScript;

std::vector<DrawCall>* drawTrace = nullptr;

} // namespace

Settings& settings() { return theSettings; }

void startCore() {
    Framebuffer& fb = detail::unwrittenFramebuffer();
    fb.width = theSettings.width > 0 ? theSettings.width : kScreenWidth;
    fb.height = theSettings.height > 0 ? theSettings.height : kScreenHeight;
    fb.pixels.assign(static_cast<std::size_t>(fb.width) * fb.height, 0);
    fb.drawn.assign(static_cast<std::size_t>(fb.height), RowSpan{});
    detail::dropRecorded();
    if (fixedSeed) {
        generator.seed(*fixedSeed);
    } else {
        auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
        generator.seed(static_cast<std::uint64_t>(now.count()));
    }
}

void endCore() {
    detail::freeImages();
    detail::unwrittenFramebuffer() = Framebuffer{};
    detail::dropRecorded();
}

void resetAll() {
    endCore();
    theSettings = Settings{};
    detail::resetImageSettings();
    SetBlendMode(0, 0);
    fixedSeed.reset();
    randomScript.clear();
    drawTrace = nullptr;
}

void seedRandom(std::uint64_t seed) {
    fixedSeed = seed;
    generator.seed(seed);
}

void scriptRandom(const std::vector<int>& values) {
    randomScript.assign(values.begin(), values.end());
}

void setDrawTrace(std::vector<DrawCall>* calls) { drawTrace = calls; }

namespace detail {

bool tracing() { return drawTrace != nullptr; }

void appendTrace(const DrawCall& call) {
    if (drawTrace) drawTrace->push_back(call);
}

} // namespace detail

namespace {

void appendEscape(std::string& out, unsigned char c) {
    char esc[5];
    std::snprintf(esc, sizeof esc, "\\x%02X", c);
    out += esc;
}

void appendUtf8(std::string& out, std::uint32_t scalar) {
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | scalar >> 6);
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | scalar >> 12);
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

} // namespace

std::string shiftJisToUtf8(const std::string& text, bool escapeControls) {
    std::string out;
    const std::uint16_t* scalars = glyphtable::unicodeScalars();
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (escapeControls && (c < 0x20 || c == 0x7F)) {
            appendEscape(out, c);
            i += 1;
            continue;
        }
        bool lead = IsShiftJisLeadByte(c);
        std::size_t n = (lead && i + 1 < text.size()) ? 2 : 1;
        unsigned key = n == 2 ? (c << 8 | static_cast<unsigned char>(text[i + 1])) : c;
        long entry = glyphtable::entryOf(glyphtable::unicodeRows, key);
        if (entry >= 0) {
            appendUtf8(out, scalars[entry]);
            i += n;
        } else {
            appendEscape(out, c);
            i += 1;
        }
    }
    return out;
}

std::string problemLine(const char* message) {
    std::string line = "quillmere: in ";
    // The folder's name is the system's own, not the game's text.
    const std::string here = detail::workingFolder();
    line += !here.empty() ? here : "(a folder whose name cannot be read)";
    line += ": ";
    line += shiftJisToUtf8(message ? message : "", true);
    return line;
}

void writeProblemLine(const char* message) {
    std::string line = problemLine(message);
    line += '\n';
    writeText(stderr, line);
    std::fflush(stderr);
}

} // namespace core

// --- Configuration and random numbers, shared by the backends ----------------

int ChangeWindowMode(int windowed) {
    core::settings().windowed = windowed != 0;
    return 0;
}

int SetWindowTitle(const char* title) {
    core::settings().title = title ? title : "";
    return 0;
}

int SetLogFileOutput(int enabled) {
    core::settings().logFile = enabled != 0;
    return 0;
}

int SetRunWhileInactive(int run) {
    core::settings().runWhileInactive = run != 0;
    return 0;
}

int SetScreenMode(int width, int height, int colourBits, int refreshRate) {
    // A size the framebuffer cannot take is ignored.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    core::Settings& s = core::settings();
    s.width = width;
    s.height = height;
    s.colourBits = colourBits;
    s.refreshRate = refreshRate;
    return 0;
}

int SetDrawTarget(int target) {
    core::settings().drawTarget = target;
    return 0;
}

int SetTextSize(int size) {
    core::settings().textSize = size;
    return 0;
}

int SetTextThickness(int thickness) {
    core::settings().textThickness = thickness;
    return 0;
}

int RandomUpTo(int n) {
    if (!core::randomScript.empty()) {
        int v = core::randomScript.front();
        core::randomScript.pop_front();
        if (n <= 0) return 0;
        return v < 0 ? 0 : (v > n ? n : v);
    }
    if (n <= 0) return 0;
    // Drawn the same way by every standard library, so that a seed gives
    // the same run in every build (std::uniform_int_distribution is not:
    // libc++'s draws other numbers than libstdc++'s). Lemire's multiply and
    // reject, the method of libstdc++'s own distribution for a 64-bit
    // generator, whose numbers these are: the high half of the 128-bit
    // product of a draw and the range, drawn again while the low half falls
    // below the threshold.
    const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
    core::detail::Product128 product = core::detail::multiplyWide(core::generator(), range);
    if (product.low < range) {
        const std::uint64_t threshold = (0 - range) % range;
        while (product.low < threshold) product = core::detail::multiplyWide(core::generator(), range);
    }
    return static_cast<int>(product.high);
}

char* FixedToText(char* end, char* limit, double value, int decimals) {
    if (end == nullptr || limit == nullptr || limit <= end || decimals < 0 || decimals > 20) return end;
#if defined(__cpp_lib_to_chars)
    // Far faster than printf, and defined to write the same.
    const std::to_chars_result result = std::to_chars(end, limit, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? result.ptr : end;
#else
    // A standard library without to_chars for doubles (libc++ before 17,
    // the web build's): printf itself, in the C locale the game keeps.
    char text[DBL_MAX_10_EXP + 32];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text || length > limit - end) return end;
    std::memcpy(end, text, static_cast<std::size_t>(length));
    return end + length;
#endif
}
