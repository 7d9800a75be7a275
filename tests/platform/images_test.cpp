// PNG and JPEG decoding, failed loads, the transparent colour, and drawing
// images and parts of them.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>

#include "platform/crc32.h"
#include "platform/headless/png_writer.h"
#include "tests/platform/platform_test.h"

namespace {

using qmtest::fixture;
using qmtest::near;
using qmtest::Platform;

// The patterns of make_fixtures.py.
std::uint32_t rgb(int x, int y) { return MakeColour(30 * x + 5, 30 * y + 10, 250 - 15 * (x + y)); }
const int kAlpha[8] = {0, 40, 80, 120, 160, 200, 240, 255};
std::uint32_t grey(int v) { return MakeColour(v, v, v); }
const std::uint32_t kPalette[6] = {0xFA0000, 0x00FA00, 0x0000FA, 0xFAFA00, 0x00FAFA, 0xFA00FA};

struct PngCase {
    const char* file;
    std::function<std::uint32_t(int, int)> colour;
    std::function<int(int, int)> alpha;
};

int opaque(int, int) { return 255; }

const std::uint32_t kBackground = 0x204060;

class Images : public Platform {};

// Each colour type, bit depth and interlacing decodes to the pattern: an
// opaque copy shows the colours, a transparent one blends by alpha.
TEST_F(Images, PngDecodesEveryKind) {
    const PngCase cases[] = {
        {"rgb8.png", rgb, opaque},
        {"rgb16.png", rgb, opaque},
        {"rgb8_interlaced.png", rgb, opaque},
        {"rgba8.png", rgb, [](int x, int) { return kAlpha[x]; }},
        {"rgba16_interlaced.png", rgb, [](int x, int) { return kAlpha[x]; }},
        // The default transparent colour is black: grey 0 becomes transparent.
        {"grey8.png", [](int x, int y) { return grey(4 * (8 * y + x)); },
         [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; }},
        {"grey2.png", [](int x, int y) { return grey((x + y) % 4 * 85); },
         [](int x, int y) { return (x + y) % 4 == 0 ? 0 : 255; }},
        {"greyalpha16.png", [](int x, int y) { return grey(4 * (8 * y + x)); },
         [](int x, int y) { return x == 0 && y == 0 ? 0 : kAlpha[x]; }},
        {"palette4_trns.png", [](int x, int y) { return kPalette[(x + 2 * y) % 6]; },
         [](int x, int y) {
             int index = (x + 2 * y) % 6;
             return index == 0 ? 0 : index == 1 ? 128 : 255;
         }},
        {"rgb8_trns.png", rgb, [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; }},
        // The same with text, Exif, profile and private chunks, some damaged:
        // all skipped, the transparency kept.
        {"rgb8_trns_chunks.png", rgb, [](int x, int y) { return x == 0 && y == 0 ? 0 : 255; }},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImageHandle image = LoadImageFile(fixture(c.file).c_str(), 0);
        ASSERT_NE(image, -1);
        DrawRectangle(0, 0, 20, 10, kBackground, 1);
        DrawImage(0, 0, image, 0);
        DrawImage(10, 0, image, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint32_t colour = c.colour(x, y);
                ASSERT_EQ(headless::pixel(x, y), colour) << x << "," << y;
                int a = c.alpha(x, y);
                std::uint32_t blended = headless::pixel(10 + x, y);
                if (a == 0) {
                    ASSERT_EQ(blended, kBackground) << x << "," << y;
                } else if (a == 255) {
                    ASSERT_EQ(blended, colour) << x << "," << y;
                } else {
                    auto mixed = [&](int s, int d) { return (s * a + d * (255 - a)) / 255; };
                    std::uint32_t expect =
                        MakeColour(mixed(qmtest::red(colour), qmtest::red(kBackground)),
                                   mixed(qmtest::green(colour), qmtest::green(kBackground)),
                                   mixed(qmtest::blue(colour), qmtest::blue(kBackground)));
                    ASSERT_TRUE(near(blended, expect, 1))
                        << x << "," << y << " " << std::hex << blended << " " << expect;
                }
            }
    }
}

TEST_F(Images, JpegDecodesBaselineProgressiveAndGrey) {
    const std::uint32_t colours[4] = {0xC82828, 0x28C828, 0x2828C8, 0xDCDCDC};
    const std::uint32_t greys[4] = {0x282828, 0x646464, 0xA0A0A0, 0xDCDCDC};
    struct {
        const char* file;
        const std::uint32_t* quadrants;
    } cases[] = {{"baseline.jpg", colours}, {"progressive.jpg", colours}, {"grey.jpg", greys}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ImageHandle image = LoadImageFile(fixture(c.file).c_str(), 1);
        ASSERT_NE(image, -1);
        DrawRectangle(0, 0, 20, 20, kBackground, 1);
        DrawImage(0, 0, image, 1);
        for (int q = 0; q < 4; ++q) {
            int x = q % 2 * 8 + 4, y = q / 2 * 8 + 4;
            EXPECT_TRUE(near(headless::pixel(x, y), c.quadrants[q], 12))
                << q << " " << std::hex << headless::pixel(x, y);
        }
        // 16 x 16 pixels, no more.
        EXPECT_NE(headless::pixel(15, 15), kBackground);
        EXPECT_EQ(headless::pixel(16, 15), kBackground);
        EXPECT_EQ(headless::pixel(15, 16), kBackground);
    }
}

// Each scan of a progressive file is a pass over the whole image, so a small
// file of many scans at the largest accepted size would take minutes: files
// of more than 100 scans are refused. 64 scans, one per coefficient, load,
// and so do 100.
TEST_F(Images, JpegScanCountIsLimited) {
    for (const char* file : {"scans64.jpg", "scans100.jpg"}) {
        SCOPED_TRACE(file);
        ImageHandle image = LoadImageFile(fixture(file).c_str(), 0);
        ASSERT_NE(image, -1);
        DrawRectangle(0, 0, 20, 20, kBackground, 1);
        DrawImage(0, 0, image, 0);
        EXPECT_EQ(headless::pixel(0, 0), 0x808080u);
        EXPECT_EQ(headless::pixel(7, 7), 0x808080u);
        EXPECT_EQ(headless::pixel(8, 8), kBackground);
    }
    EXPECT_EQ(GetImageLoadFailure(fixture("scans100.jpg").c_str()), nullptr);
    for (const char* file : {"scans101.jpg", "scans128.jpg"}) {
        EXPECT_EQ(LoadImageFile(fixture(file).c_str(), 0), -1) << file;
        const char* why = GetImageLoadFailure(fixture(file).c_str());
        ASSERT_NE(why, nullptr) << file;
        EXPECT_STREQ(why, "is a JPEG picture of more than 100 scans");
    }
}

// The size limits at their edges: 16384 pixels a side and 16777216 in all
// load, one more is refused (the area's edge by the header alone, which is
// checked before any pixel is decoded).
TEST_F(Images, SizeLimitsAtTheirEdges) {
    ScratchFolder dir;
    const std::vector<std::uint32_t> pixels(16385, 0x336699);
    struct Case {
        int width;
        int height;
        bool loads;
    };
    const Case cases[] = {{16384, 1, true}, {1, 16384, true}, {16385, 1, false}, {1, 16385, false}};
    for (const Case& c : cases) {
        const std::string file = dir.file(std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        SCOPED_TRACE(file);
        qmtest::writeBytes(file, core::detail::encodePng(c.width, c.height, pixels.data()));
        const ImageHandle image = LoadImageFile(file.c_str(), 0);
        EXPECT_EQ(image != -1, c.loads);
        if (!c.loads) {
            const char* why = GetImageLoadFailure(file.c_str());
            ASSERT_NE(why, nullptr);
            EXPECT_EQ(std::string(why), "is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                            " pixels, over the limit of 16384 pixels a side and 16777216 in all");
        }
    }
    // max_area.png's header (16384 x 1024, which loads: TotalImageAreaIsLimited)
    // with one row more.
    std::vector<unsigned char> header = qmtest::readBytes(fixture("max_area.png"));
    header.resize(8 + 25);
    header[8 + 8 + 6] = 0x04;   // height 0x0400 -> 0x0401
    header[8 + 8 + 7] = 0x01;
    const std::uint32_t crc = core::detail::crc32(header.data() + 12, 17);
    for (int k = 0; k < 4; ++k) header[29 + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
    const std::string tall = dir.file("16384x1025.png");
    qmtest::writeBytes(tall, header);
    EXPECT_EQ(LoadImageFile(tall.c_str(), 0), -1);
    ASSERT_NE(GetImageLoadFailure(tall.c_str()), nullptr);
    EXPECT_STREQ(GetImageLoadFailure(tall.c_str()),
                 "is 16384 x 1025 pixels, over the limit of 16384 pixels a side and 16777216 in all");
}

// All images together hold at most four of the largest accepted: a table
// naming one small file of that size under many names cannot take memory
// without end. Ending the platform gives the room back.
TEST_F(Images, TotalImageAreaIsLimited) {
    const std::string big = fixture("max_area.png");     // 16384 x 1024
    for (int i = 0; i < 4; ++i) ASSERT_NE(LoadImageFile(big.c_str(), 0), -1) << i;
    EXPECT_EQ(LoadImageFile(big.c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(fixture("rgb8.png").c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(fixture("baseline.jpg").c_str(), 0), -1);
    // The picture that no longer fits says so, with its size; nothing is
    // reported by the platform itself.
    ASSERT_NE(GetImageLoadFailure(big.c_str()), nullptr);
    EXPECT_EQ(std::string(GetImageLoadFailure(big.c_str())),
              "is 16384 x 1024 pixels, more than the pictures loaded before it leave room "
              "for (67108864 pixels in all)");
    EXPECT_NE(GetImageLoadFailure(fixture("rgb8.png").c_str()), nullptr);
    EXPECT_TRUE(headless::problems().empty());
    EndPlatform();
    start();
    EXPECT_NE(LoadImageFile(fixture("rgb8.png").c_str(), 0), -1);
    EXPECT_NE(LoadImageFile(big.c_str(), 0), -1);
}

// The kind comes from the first bytes, whatever the name says.
TEST_F(Images, LoadsByContentNotName) {
    ScratchFolder dir;
    qmtest::writeBytes(dir.file("statusbar.PNG"), qmtest::readBytes(fixture("rgb8.png")));
    qmtest::writeBytes(dir.file("picture.jpg"), qmtest::readBytes(fixture("rgb8.png")));
    qmtest::writeBytes(dir.file("sheet.png"), qmtest::readBytes(fixture("baseline.jpg")));
    qmtest::writeBytes(dir.file("noextension"), qmtest::readBytes(fixture("rgb8.png")));
    for (const char* name : {"statusbar.PNG", "picture.jpg", "noextension"}) {
        SCOPED_TRACE(name);
        ImageHandle image = LoadImageFile(dir.file(name).c_str(), 0);
        ASSERT_NE(image, -1);
        DrawImage(0, 0, image, 0);
        EXPECT_EQ(headless::pixel(7, 7), rgb(7, 7));
    }
    ImageHandle jpeg = LoadImageFile(dir.file("sheet.png").c_str(), 1);
    ASSERT_NE(jpeg, -1);
    DrawImage(0, 0, jpeg, 0);
    EXPECT_TRUE(near(headless::pixel(4, 4), 0xC82828, 12));
}

// A picture with a Japanese name, handed over as the tables hold it: in
// Shift-JIS. On Linux the name's bytes are the file's; on Windows it is
// converted from code page 932, whatever code page the system uses for its
// own narrow names (wine's is 1252).
TEST_F(Images, ShiftJisFileNamesOpen) {
    ScratchFolder dir;
    const std::string shiftJis = "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67.png";   // スプライト.png
#ifdef _WIN32
    const std::filesystem::path onDisk = std::filesystem::u8path(dir.file("")) /
                                         std::filesystem::u8path(u8"\u30B9\u30D7\u30E9\u30A4\u30C8.png");
#else
    const std::filesystem::path onDisk = dir.file(shiftJis);
#endif
    std::filesystem::copy_file(fixture("rgb8.png"), onDisk);
    ImageHandle image = LoadImageFile(dir.file(shiftJis).c_str(), 0);
    ASSERT_NE(image, -1);
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(headless::pixel(7, 7), rgb(7, 7));
    EXPECT_EQ(LoadImageFile(dir.file("\x83\x58.png").c_str(), 0), -1);   // ス.png: none
}

// Every prefix of a good file is refused, and so are a flipped byte anywhere
// in a PNG (its checksums), damaged JPEG markers, non-images and absurd sizes.
// A refusal leaves nothing behind: the screen is untouched and the next good
// load gets the next handle.
TEST_F(Images, BadFilesGiveMinusOne) {
    ScratchFolder dir;
    std::string path = dir.file("bad");
    ImageHandle first = LoadImageFile(fixture("rgb8.png").c_str(), 0);
    ASSERT_NE(first, -1);

    auto refused = [&](const std::vector<unsigned char>& bytes) {
        qmtest::writeBytes(path, bytes);
        return LoadImageFile(path.c_str(), 0) == -1;
    };
    for (const char* name : {"rgb8.png", "rgb8_interlaced.png", "baseline.jpg", "progressive.jpg"}) {
        std::vector<unsigned char> good = qmtest::readBytes(fixture(name));
        ASSERT_FALSE(good.empty());
        for (std::size_t n = 0; n < good.size(); ++n)
            ASSERT_TRUE(refused({good.begin(), good.begin() + static_cast<long>(n)}))
                << name << " cut to " << n << " bytes";
    }
    std::vector<unsigned char> png = qmtest::readBytes(fixture("rgb8.png"));
    for (std::size_t i = 0; i < png.size(); ++i) {
        std::vector<unsigned char> bytes = png;
        bytes[i] ^= 0x55;
        ASSERT_TRUE(refused(bytes)) << "byte " << i << " flipped";
    }
    std::vector<unsigned char> jpeg = qmtest::readBytes(fixture("baseline.jpg"));
    std::vector<unsigned char> noFrame = jpeg;
    for (std::size_t i = 0; i + 1 < noFrame.size(); ++i)
        if (noFrame[i] == 0xFF && noFrame[i + 1] == 0xC0) noFrame[i + 1] = 0xC8;  // no SOF0
    EXPECT_TRUE(refused(noFrame));
    std::vector<unsigned char> noScan = jpeg;
    for (std::size_t i = 0; i + 1 < noScan.size(); ++i)
        if (noScan[i] == 0xFF && noScan[i + 1] == 0xDA) noScan[i + 1] = 0xD9;    // EOI for SOS
    EXPECT_TRUE(refused(noScan));
    EXPECT_TRUE(refused({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(LoadImageFile(dir.file("missing.png").c_str(), 0), -1);
    EXPECT_EQ(LoadImageFile(dir.file("").c_str(), 0), -1);   // a folder
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);

    const long before = qmtest::peakMemoryKb();
    for (const char* name : {"huge_side.png", "huge_area.png", "huge.jpg"})
        EXPECT_EQ(LoadImageFile(fixture(name).c_str(), 0), -1) << name;
    EXPECT_LT(qmtest::peakMemoryKb() - before, 64 * 1024) << "kilobytes of peak memory";

    EXPECT_EQ(countNonZero(), 0);
    EXPECT_EQ(LoadImageFile(fixture("rgb8.png").c_str(), 0), first + 1);
}

// A failed load says why, by the file's name, for the game to tell the
// player (the course check); a good load has no failure, and the platform
// reports nothing itself.
TEST_F(Images, FailedLoadsSayWhy) {
    ScratchFolder dir;
    std::vector<unsigned char> png = qmtest::readBytes(fixture("rgb8.png"));
    std::vector<unsigned char> jpeg = qmtest::readBytes(fixture("baseline.jpg"));
    qmtest::writeBytes(dir.file("cut.png"), {png.begin(), png.begin() + 60});
    qmtest::writeBytes(dir.file("cut.jpg"), {jpeg.begin(), jpeg.begin() + 300});
    qmtest::writeBytes(dir.file("words.png"), {'h', 'e', 'l', 'l', 'o'});
    qmtest::writeBytes(dir.file("empty.png"), {});
    // Whole pictures with one side past the limit, and one of them with its
    // header's checksum damaged.
    const std::vector<std::uint32_t> pixels(40000, 0x336699);
    std::vector<unsigned char> wide = core::detail::encodePng(20000, 2, pixels.data());
    qmtest::writeBytes(dir.file("wide.png"), wide);
    qmtest::writeBytes(dir.file("tall.png"), core::detail::encodePng(2, 20000, pixels.data()));
    wide[29] ^= 1;
    qmtest::writeBytes(dir.file("wide_crc.png"), wide);
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {dir.file("missing.png"), "cannot be opened: No such file or directory"},
        {dir.file(""), "is a folder, not a picture"},
        {"/dev/zero", "is not a regular file (a device or a pipe)"},
        {dir.file("cut.png"), "is not a whole PNG picture (truncated)"},
        {dir.file("cut.jpg"), "is not a whole JPEG picture (truncated or damaged)"},
        {dir.file("words.png"), "is not a PNG or JPEG picture"},
        {dir.file("empty.png"), "is empty, not a picture"},
        {fixture("huge_area.png"),
         "is 15000 x 15000 pixels, over the limit of 16384 pixels a side and 16777216 in all"},
        {dir.file("wide.png"), "is 20000 x 2 pixels, over the limit of 16384 pixels a side and 16777216 in all"},
        {dir.file("tall.png"), "is 2 x 20000 pixels, over the limit of 16384 pixels a side and 16777216 in all"},
        {fixture("huge_side.png"),
         "is 100000 x 100000 pixels, over the limit of 16384 pixels a side and 16777216 in all"},
        {dir.file("wide_crc.png"), "is not a whole PNG picture (IHDR: CRC error)"},
    };
    ASSERT_NE(LoadImageFile(fixture("rgb8.png").c_str(), 0), -1);
    EXPECT_EQ(GetImageLoadFailure(fixture("rgb8.png").c_str()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(LoadImageFile(c.file.c_str(), 0), -1);
        EXPECT_EQ(LoadImageFile(c.file.c_str(), 1), -1);
        const char* why = GetImageLoadFailure(c.file.c_str());
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(std::string(why), c.reason);
    }
    // The game tells the player; the platform reports nothing itself.
    EXPECT_TRUE(headless::problems().empty());
}

// Only regular files are read: a FIFO would hold start-up until something
// writes to it (alarm ends the test instead), a terminal waits for typing,
// and /dev/zero never ends (it would be read up to the size limit).
TEST_F(Images, OnlyRegularFilesAreRead) {
    ScratchFolder dir;
#ifdef _WIN32
    // Windows' devices, in every folder, and a folder.
    const std::vector<std::string> names = {"NUL", "CON", dir.file("nul.png"), dir.file("")};
#else
    std::string fifo = dir.file("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string link = dir.file("link.png");
    ASSERT_EQ(symlink(fixture("rgb8.png").c_str(), link.c_str()), 0);
    alarm(20);
    const std::vector<std::string> names = {fifo, "/dev/zero", "/dev/tty", "/dev/null", dir.file("")};
#endif
    const long before = qmtest::peakMemoryKb();
    for (const std::string& name : names) EXPECT_EQ(LoadImageFile(name.c_str(), 0), -1) << name;
    EXPECT_LT(qmtest::peakMemoryKb() - before, 16 * 1024) << "kilobytes of peak memory";
#ifndef _WIN32
    alarm(0);
    // A link to a regular file is that file.
    EXPECT_NE(LoadImageFile(link.c_str(), 0), -1);
#endif
}

// Files kept from fuzzing and written after them (regress folder): chunks
// that claim nearly 2 GB, in files that end after a few bytes of them. Each
// is refused as truncated, without taking memory by the claimed length.
TEST_F(Images, KeptBadFilesAreRefused) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(fixture("regress")))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const long before = qmtest::peakMemoryKb();
    for (const std::string& file : files) EXPECT_EQ(LoadImageFile(file.c_str(), 0), -1) << file;
    EXPECT_LT(qmtest::peakMemoryKb() - before, 64 * 1024) << "kilobytes of peak memory";
}

TEST_F(Images, TransparentColourAppliesToLaterLoads) {
    ImageHandle before = LoadImageFile(fixture("rgb8.png").c_str(), 0);
    SetTransparentColour(35, 100, 190);   // rgb(1, 3)
    ImageHandle after = LoadImageFile(fixture("rgb8.png").c_str(), 0);
    ASSERT_NE(before, -1);
    ASSERT_NE(after, -1);
    DrawRectangle(0, 0, 40, 10, kBackground, 1);
    DrawImage(0, 0, before, 1);
    DrawImage(10, 0, after, 1);
    DrawImage(20, 0, after, 0);
    EXPECT_EQ(headless::pixel(1, 3), rgb(1, 3));
    EXPECT_EQ(headless::pixel(11, 3), kBackground);
    EXPECT_EQ(headless::pixel(12, 3), rgb(2, 3));
    EXPECT_EQ(headless::pixel(21, 3), rgb(1, 3));   // an opaque copy keeps it
    // After a reset the transparent colour is black again.
    EndPlatform();
    start();
    ImageHandle greyImage = LoadImageFile(fixture("grey8.png").c_str(), 0);
    DrawRectangle(0, 0, 10, 10, kBackground, 1);
    DrawImage(0, 0, greyImage, 1);
    EXPECT_EQ(headless::pixel(0, 0), kBackground);
    EXPECT_EQ(headless::pixel(1, 0), grey(4));
}

struct PartCase {
    const char* name;
    int x, y, srcX, srcY, width, height, mirror;
};

// Destination (x + i, y + j) shows source (srcX + i, srcY + j), or
// (srcX + width - 1 - i, srcY + j) mirrored, where that lies in the 8 x 8
// image and on the 20 x 12 screen; every other pixel is untouched.
TEST_F(Images, DrawImagePartCutsMirrorsAndClips) {
    EndPlatform();
    start(20, 12);
    ImageHandle image = LoadImageFile(fixture("rgb8.png").c_str(), 0);
    ASSERT_NE(image, -1);
    const PartCase cases[] = {
        {"inside", 3, 2, 2, 3, 4, 2, 0},
        {"whole mirrored", 0, 0, 0, 0, 8, 8, 1},
        {"part mirrored", 5, 5, 1, 2, 3, 4, 1},
        {"source off the left", 0, 0, -2, 0, 4, 3, 0},
        {"source off the right, mirrored", 0, 0, 6, 0, 4, 3, 1},
        {"source off the bottom", 0, 0, 0, 6, 3, 5, 0},
        {"source larger than the image", 1, 1, -3, -3, 20, 20, 1},
        {"screen off the top left", -3, -2, 0, 0, 8, 8, 0},
        {"screen off the bottom right, mirrored", 15, 9, 0, 0, 8, 8, 1},
        {"empty", 0, 0, 0, 0, 0, 5, 0},
        {"negative size", 0, 0, 4, 4, -2, -2, 0},
        {"source far away", 0, 0, 1000000, 0, 8, 8, 1},
        // Sums of these numbers pass INT_MAX.
        {"far left, nearly INT_MAX wide, mirrored", -(INT_MAX - 10), 0, 7, 0, INT_MAX - 5, 4, 1},
        {"far left, wide, source far left", -(INT_MAX - 10), 0, -(INT_MAX - 15), 0, INT_MAX, 4, 0},
        {"far left, nothing on screen, mirrored", -(INT_MAX - 100), 0, 7, 0, INT_MAX - 5, 4, 1},
        {"far up, tall", 2, -(INT_MAX - 5), 0, 7 - (INT_MAX - 5), 3, INT_MAX, 1},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRectangle(0, 0, 20, 12, kBackground, 1);
        DrawImagePart(c.x, c.y, c.srcX, c.srcY, c.width, c.height, image, 1, c.mirror);
        for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 20; ++px) {
                long long i = static_cast<long long>(px) - c.x;
                long long j = static_cast<long long>(py) - c.y;
                std::uint32_t expect = kBackground;
                if (i >= 0 && i < c.width && j >= 0 && j < c.height) {
                    long long sx = c.mirror ? static_cast<long long>(c.srcX) + c.width - 1 - i
                                            : c.srcX + i;
                    long long sy = c.srcY + j;
                    if (sx >= 0 && sx < 8 && sy >= 0 && sy < 8)
                        expect = rgb(static_cast<int>(sx), static_cast<int>(sy));
                }
                ASSERT_EQ(headless::pixel(px, py), expect) << px << "," << py;
            }
    }
    // Spot checks that do not lean on the rule above.
    DrawImagePart(0, 0, 0, 0, 8, 8, image, 1, 1);
    EXPECT_EQ(headless::pixel(0, 0), rgb(7, 0));
    EXPECT_EQ(headless::pixel(7, 5), rgb(0, 5));
    DrawImage(-3, -3, image, 0);
    EXPECT_EQ(headless::pixel(0, 0), rgb(3, 3));
}

TEST_F(Images, InvalidHandlesDrawNothing) {
    ImageHandle image = LoadImageFile(fixture("rgb8.png").c_str(), 0);
    ASSERT_NE(image, -1);
    for (ImageHandle h : {-1, 0, image + 1, image + 1000, -1000}) {
        DrawImage(0, 0, h, 0);
        DrawImagePart(0, 0, 0, 0, 8, 8, h, 0, 1);
    }
    EXPECT_EQ(countNonZero(), 0);
    // The platform's images go with it.
    EndPlatform();
    start();
    DrawImage(0, 0, image, 0);
    EXPECT_EQ(countNonZero(), 0);
}

TEST_F(Images, BlendModeAppliesToImages) {
    ImageHandle image = LoadImageFile(fixture("rgba8.png").c_str(), 0);
    ASSERT_NE(image, -1);
    SetBlendMode(1, 128);
    DrawImage(0, 0, image, 0);
    DrawImage(10, 0, image, 1);
    SetBlendMode(0, 0);
    std::uint32_t half = MakeColour((30 * 7 + 5 + 1) / 2, (10 + 1) / 2, (250 - 105 + 1) / 2);
    EXPECT_TRUE(near(headless::pixel(7, 0), half, 1));
    EXPECT_TRUE(near(headless::pixel(17, 0), half, 1));      // alpha 255 at column 7
    EXPECT_EQ(headless::pixel(10, 0), 0u);                     // alpha 0 at column 0
    // Column 4 has alpha 160: the two opacities multiply, 160 * 128 / 255.
    EXPECT_TRUE(near(headless::pixel(14, 0), MakeColour(125 * 80 / 255, 10 * 80 / 255, 190 * 80 / 255), 1))
        << std::hex << headless::pixel(14, 0);
}

} // namespace
