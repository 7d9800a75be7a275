// PNG in stored deflate blocks: signature, IHDR, one IDAT, IEND.
#include "platform/headless/png_writer.h"

#include <algorithm>

#include "platform/crc32.h"

namespace core::detail {

namespace {

// Appends the value with its highest byte first, as PNG and the zlib checksum need it: 0x01020304
// becomes 01 02 03 04.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // An index, not a pointer, because the inserts below may move the vector's storage. The CRC
    // runs from here, over type and data but not the length.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

} // namespace

std::vector<unsigned char> encodePng(int width, int height, const std::uint32_t* pixels) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});    // 8-bit RGB, not interlaced
    putChunk(out, "IHDR", header);

    // The raw rows, each led by filter type 0.
    std::vector<unsigned char> raw;
    // One filter byte and three colour bytes per pixel in each row: a 2 x 2 image takes 2 * (1 +
    // 6) = 14 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * 3));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<unsigned char>(row[x] >> 16));
            raw.push_back(static_cast<unsigned char>(row[x] >> 8));
            raw.push_back(static_cast<unsigned char>(row[x]));
        }
    }
    // A zlib stream of stored blocks of at most 65535 bytes, then Adler-32.
    std::vector<unsigned char> zlib = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even an image with no rows gets a final block.
    do {
        // 100000 raw bytes make a block of 65535 and one of 34465, and only the second is marked
        // last.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        zlib.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: n = 14 is written 0E 00 F1
        // FF. The cap of 65535 keeps n within these two bytes.
        zlib.push_back(static_cast<unsigned char>(n));
        zlib.push_back(static_cast<unsigned char>(n >> 8));
        zlib.push_back(static_cast<unsigned char>(~n));
        zlib.push_back(static_cast<unsigned char>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        // Reducing at every byte keeps both sums below 65521, so they cannot overflow and each
        // fits its half of the checksum. The sums run over the raw rows, not over the block
        // headers.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, b << 16 | a);
    putChunk(out, "IDAT", zlib);
    putChunk(out, "IEND", {});
    return out;
}

} // namespace core::detail
