// Turning the bytes of a PNG or JPEG file into pixels, with libpng and
// libjpeg (image_png_jpeg.cpp) on every build: Linux links the system's, the
// other builds the Debian 12 versions that tools/fetch-third-party.sh pins,
// compiled from their sources (cmake/third_party.cmake): the same upstream
// releases, though the system's Debian revision may differ from the pin.
// Reading the file, the size limits, handles, the transparent colour, the
// reports and drawing are in image.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core::detail {

// Decoded pixels, 0xAARRGGBB row by row; alpha 0 is transparent.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// No side of an image may be longer.
constexpr std::uint32_t kMaxImageSide = 16384;
// Each scan of a progressive JPEG is a pass over the whole image: at the
// largest size, every 30 kB of scans would keep the decoder busy for about
// two seconds more. Encoders write about ten; one per coefficient is 64.
constexpr int kMaxJpegScans = 100;

// Whether an image of the size its file declares may be loaded now: its own
// limits, and what the images loaded before leave of the total. Checked
// before any pixel memory is taken; when not, the reason is kept for the
// report.
bool imageSizeAllowed(std::uint64_t width, std::uint64_t height);
// Keeps the reason why the load in progress fails (the first one given),
// for the report; returns false.
bool imageFailure(std::string reason);

enum class ImageKind { Png, Jpeg };

// Decodes a whole PNG or JPEG file, of the kind that image.cpp has told from
// its first bytes. false,
// with the reason kept, when it is truncated, corrupt or of a size refused;
// out is then to be discarded.
bool decodeImage(const std::vector<unsigned char>& bytes, ImageKind kind, DecodedImage& out);

} // namespace core::detail
