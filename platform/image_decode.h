// The one step of image loading that differs between systems: turning the
// bytes of a PNG or JPEG file into pixels. Linux decodes with libpng and
// libjpeg (image_png_jpeg.cpp), Windows with the Windows Imaging Component
// (win32/image_wic.cpp). Reading the file, the size limits, handles, the
// transparent colour and drawing are shared (image.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace core::detail {

// Decoded pixels, 0xAARRGGBB row by row; alpha 0 is transparent.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// What a decoder may accept: checked on the dimensions the file declares,
// before any pixel memory is taken.
struct ImageLimits {
    std::uint32_t maxSide = 0;
    std::uint64_t maxPixels = 0;       // this image, within what is left of the budget
    int maxJpegScans = 0;
    bool allows(std::uint64_t width, std::uint64_t height) const {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
               width * height <= maxPixels;
    }
};

enum class ImageKind { Unknown, Png, Jpeg };
// Told apart by the first bytes, never by the name.
ImageKind imageKind(const std::vector<unsigned char>& bytes);

// Decodes a whole PNG or JPEG file. false when it is truncated, corrupt or
// of a size the limits refuse; out is then to be discarded.
bool decodeImage(const std::vector<unsigned char>& bytes, ImageKind kind, const ImageLimits& limits,
                 DecodedImage& out);

} // namespace core::detail
