// Fuzz target: one image file (the whole input) loaded as the game loads its
// sprite sheets and buttons, then drawn on the headless backend: whole,
// cut, mirrored, blended and partly or wholly off the screen. Besides the
// sanitizers it checks that a file decodes the same way whatever the
// transparent colour, that DrawImage equals DrawImagePart of the whole
// image, that mirroring mirrors, and that no drawing leaves bits above the
// 24 colour bits in the framebuffer. PNG chunk checksums are put right
// before loading, so a saved artifact reproduces through this target; the
// file it loaded is the artifact with its checksums recomputed.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "fuzz/table_checks.h"
#include "fuzz/work_dir.h"
#include "platform/core.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quillmere fuzz: %s\n", what);
    std::abort();
}

void clearScreen() { DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(0, 0, 0), 1); }

std::vector<std::uint32_t> screen() {
    const std::uint32_t* p = headless::pixels();
    return std::vector<std::uint32_t>(p, p + kScreenWidth * kScreenHeight);
}

void checkColourBits() {
    const std::uint32_t* p = headless::pixels();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        if (p[i] >> 24) fail("a framebuffer pixel has bits above its colour");
}

// The image's size as drawing shows it, limited to the screen: the bounding
// box of what an opaque copy at (0, 0) changes on a screen marked with a
// value no drawing writes (bits above the colour; DrawRectangle would mask
// them, so the framebuffer is written directly).
void drawnSize(ImageHandle image, int& w, int& h) {
    std::uint32_t* p = const_cast<std::uint32_t*>(headless::pixels());
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) p[i] = 0xFF000000u;
    // Written behind the platform's back: every row is now unknown, so that
    // the next clear rewrites it whole.
    core::forgetRows();
    DrawImage(0, 0, image, 0);
    p = const_cast<std::uint32_t*>(headless::pixels());
    w = 0;
    h = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (p[y * kScreenWidth + x] != 0xFF000000u) {
                if (x + 1 > w) w = x + 1;
                if (y + 1 > h) h = y + 1;
            }
    clearScreen();
}

void exercise(ImageHandle image) {
    // Whole image, opaque, equals the part covering all of it.
    int w = 0, h = 0;
    drawnSize(image, w, h);
    clearScreen();
    DrawImage(3, 5, image, 0);
    checkColourBits();
    std::vector<std::uint32_t> whole = screen();
    clearScreen();
    DrawImagePart(3, 5, 0, 0, w, h, image, 0, 0);
    if (w < kScreenWidth - 3 && h < kScreenHeight - 5 && screen() != whole)
        fail("DrawImage and DrawImagePart of the whole image differ");

    // Mirrored: column i of the mirrored copy is column w - 1 - i.
    if (w > 0 && w < kScreenWidth && h > 0 && h < kScreenHeight) {
        clearScreen();
        DrawImagePart(0, 0, 0, 0, w, h, image, 0, 0);
        std::vector<std::uint32_t> plain = screen();
        clearScreen();
        DrawImagePart(0, 0, 0, 0, w, h, image, 0, 1);
        std::vector<std::uint32_t> mirrored = screen();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mirrored[y * kScreenWidth + x] != plain[y * kScreenWidth + (w - 1 - x)])
                    fail("the mirrored copy is not the mirror image");
    }

    // Transparent, blended, cut and partly or wholly off the screen.
    clearScreen();
    const int positions[][2] = {{0, 0},          {-w / 2, -h / 2},       {kScreenWidth - w / 2, kScreenHeight - h / 2},
                                {-w + 1, 10},    {kScreenWidth - 1, kScreenHeight - 1}, {INT_MIN, INT_MIN},
                                {INT_MAX, INT_MAX}, {INT_MIN / 2, 20}};
    for (const auto& at : positions) {
        DrawImage(at[0], at[1], image, 1);
        for (int mirror = 0; mirror <= 1; ++mirror) {
            DrawImagePart(at[0], at[1], w / 3, h / 3, w / 2 + 1, h / 2 + 1, image, 1, mirror);
            DrawImagePart(at[0], at[1], -5, -5, w + 10, h + 10, image, 0, mirror);
            DrawImagePart(at[0], at[1], w - 1, h - 1, 2, 2, image, 1, mirror);
        }
    }
    SetBlendMode(1, 128);
    DrawImage(-7, -3, image, 1);
    DrawImagePart(10, 10, 1, 1, w, h, image, 1, 1);
    DrawImagePart(10, 10, 0, 0, w, h, image, 0, 0);
    SetBlendMode(0, 0);
    // Extreme rectangles: nothing may be read outside the image.
    const int extremes[][4] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                               {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                               {INT_MAX - 1, 0, 2, 1},
                               {0, INT_MAX - 1, 1, 2},
                               {-1, -1, INT_MAX, INT_MAX},
                               {0, 0, INT_MIN, INT_MIN}};
    for (const auto& r : extremes)
        for (int mirror = 0; mirror <= 1; ++mirror) {
            DrawImagePart(0, 0, r[0], r[1], r[2], r[3], image, 1, mirror);
            DrawImagePart(INT_MIN, INT_MIN, r[0], r[1], r[2], r[3], image, 0, mirror);
            DrawImagePart(kScreenWidth - 1, kScreenHeight - 1, r[0], r[1], r[2], r[3], image, 0, mirror);
        }
    // Destinations far off the screen with sizes that reach back onto it:
    // sums of position, source and size pass INT_MAX or INT_MIN.
    const int reaching[][6] = {{-(INT_MAX - 100), 0, 7, 0, INT_MAX - 5, 4},
                               {-(INT_MAX - 100), 0, -(INT_MAX - 200), 0, INT_MAX, 4},
                               {-(INT_MAX - 100), 0, INT_MAX - 1, 0, INT_MAX, 4},
                               {-(INT_MAX - w), 0, w / 2, h / 2, INT_MAX, h},
                               {0, -(INT_MAX - 100), 0, 7, 4, INT_MAX - 5},
                               {0, -(INT_MAX - 100), 0, -(INT_MAX - 200), 4, INT_MAX},
                               {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                               {INT_MIN + 1, 5, INT_MIN, 0, INT_MAX, 1}};
    for (const auto& r : reaching)
        for (int mirror = 0; mirror <= 1; ++mirror)
            for (int transparent = 0; transparent <= 1; ++transparent)
                DrawImagePart(r[0], r[1], r[2], r[3], r[4], r[5], image, transparent, mirror);
    checkColourBits();
}

// A mutated PNG nearly always fails its chunk checksums, which would stop
// libpng before anything else of it is read: the checksums are made right
// again (anyone can write a file with right checksums).
std::string withPngChecksums(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    static const char magic[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (size < 8 || bytes.compare(0, 8, magic, 8) != 0) return bytes;
    std::size_t at = 8;
    while (size - at >= 12) {
        auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        std::uint32_t length = static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (length > size - at - 12) break;
        uLong crc = crc32(0L, p + 4, static_cast<uInt>(length + 4));
        std::size_t end = at + 8 + length;
        for (int i = 0; i < 4; ++i)
            bytes[end + i] = static_cast<char>(crc >> (24 - 8 * i));
        at = end + 4;
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzing::writeFile("sheet.png", withPngChecksums(data, size)))
        fail("cannot write the image file");
    headless::reset();
    SetScreenMode(kScreenWidth, kScreenHeight, 32, 60);
    if (InitPlatform() != 0) fail("InitPlatform failed");

    ImageHandle plain = LoadImageFile("sheet.png", 0);
    SetTransparentColour(128, 132, 220);
    ImageHandle keyed = LoadImageFile("sheet.png", 1);
    if ((plain == -1) != (keyed == -1))
        fail("the transparent colour changed whether the file loads");
    if (plain != -1) {
        if (plain < 1 || keyed != plain + 1) fail("unexpected image handles");
        exercise(plain);
        exercise(keyed);
    }
    EndPlatform();
    headless::reset();
    return 0;
}
