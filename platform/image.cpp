// Image files (PNG or JPEG, told apart by their first bytes) and drawing
// them into the framebuffer. The decoding itself is libpng's and libjpeg's
// (image_decode.h, image_png_jpeg.cpp); reading, the limits, handles, the
// reports and drawing are here.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/image_decode.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

using core::detail::kMaxImageSide;

// Larger images are refused before any pixel memory is taken.
constexpr std::uint64_t kMaxPixels = 16u << 20;       // 64 MB of pixels
// All loaded images together: a table may name many sheets (or one sheet
// under many names), each kept in memory.
constexpr std::uint64_t kMaxTotalPixels = 64u << 20;  // 256 MB of pixels
constexpr long kMaxFileBytes = 256L << 20;
// The reports name the limits in these units.
static_assert(kMaxFileBytes % (1L << 20) == 0, "the file size limit is reported in whole MB");

// Pixels are 0xAARRGGBB; alpha 0 is transparent.
using Image = core::detail::DecodedImage;

// Grows only at the end and is emptied only as a whole, so a handle keeps its meaning until
// freeImages. A load may move the entries, so keep a handle across loads rather than a pointer
// from findImage.
std::vector<Image> images;               // handle h is images[h - 1]
// Must change together with images: imageSizeAllowed subtracts it from the total limit.
std::uint64_t pixelsHeld = 0;            // of all images
Colour transparentColour = 0;             // black until first set

// Why the load in progress failed; and the last failure of each file name,
// for GetImageLoadFailure.
std::string failure;
std::map<std::string, std::string> failures;

// The first reason wins, so the specific one given deep in a decoder is not replaced by a more
// general one further out. Returning false lets callers fail and return in one statement.
bool fail(std::string reason) {
    if (failure.empty()) failure = std::move(reason);
    return false;
}

bool readFile(const char* name, std::vector<unsigned char>& bytes) {
    std::FILE* f = OpenRegularFile(name);
    if (!f)
        return fail(errno == EISDIR   ? std::string("is a folder, not a picture")
                    : errno == EINVAL ? std::string("is not a regular file (a device or a pipe)")
                                      : std::string("cannot be opened: ") + std::strerror(errno));
    unsigned char chunk[65536];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Checked after each chunk, so a huge file is given up at most one chunk past the limit
        // instead of being read whole.
        if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) {
            ok = fail("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
            break;
        }
        // A short read means the end or an error, and ferror tells them apart. A file that is an
        // exact multiple of the chunk size ends with a further read of 0 bytes.
        if (n < sizeof chunk) {
            if (std::ferror(f)) ok = fail(std::string("cannot be read: ") + std::strerror(errno));
            break;
        }
    }
    // The loop is left by break, not return, so that the file is closed on failure too.
    std::fclose(f);
    return ok;
}

} // namespace

bool core::detail::imageFailure(std::string reason) { return fail(std::move(reason)); }

bool core::detail::imageSizeAllowed(std::uint64_t width, std::uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return fail("has no pixels (" + size + ")");
    // The sides are tested before the product, which is then at most 16384 * 16384 and cannot
    // overflow. 16384 x 1024 is exactly the pixel limit and passes; 16384 x 1025 does not.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxPixels)
        return fail("is " + size + ", over the limit of " + std::to_string(kMaxImageSide) + " pixels a side and " +
                    std::to_string(kMaxPixels) + " in all");
    // Compares with the room left. Since each load has to pass this test, pixelsHeld stays within
    // the total and the subtraction does not wrap. With 60 << 20 pixels held, 4 << 20 remain,
    // which a 2048 x 2048 picture fills exactly.
    if (width * height > kMaxTotalPixels - pixelsHeld)
        return fail("is " + size + ", more than the pictures loaded before it leave room for (" +
                    std::to_string(kMaxTotalPixels) + " pixels in all)");
    return true;
}

namespace {

bool decode(const std::vector<unsigned char>& bytes, Image& out) {
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, so that a file shorter than the signature is not read past its
    // end.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngMagic, 8) == 0)
        return core::detail::decodeImage(bytes, core::detail::ImageKind::Png, out);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return core::detail::decodeImage(bytes, core::detail::ImageKind::Jpeg, out);
    return fail(bytes.empty() ? "is empty, not a picture" : "is not a PNG or JPEG picture");
}

const Image* findImage(ImageHandle handle) {
    // Also turns away the -1 of a failed load, so drawing with such a handle does nothing.
    if (handle < 1 || static_cast<std::size_t>(handle) > images.size()) return nullptr;
    const Image& image = images[static_cast<std::size_t>(handle) - 1];
    return image.pixels.empty() ? nullptr : &image;
}

// Draws the width x height part at (srcX, srcY) at (x, y). Destination
// pixels whose source lies outside the image, or outside the framebuffer,
// are left alone.
void blit(int x, int y, int srcX, int srcY, int width, int height, const Image& image, ImageHandle handle,
          bool transparent, bool mirror) {
    // Needed for its size only: blit clips and records, and writeImage sets the pixels later.
    core::Framebuffer& fb = core::detail::unwrittenFramebuffer();
    if (width <= 0 || height <= 0 || fb.pixels.empty()) return;
    using I64 = long long;
    // Range of offsets i (0..width) along a row that land on the screen and
    // read inside the image.
    I64 i0 = std::max<I64>(0, -static_cast<I64>(x));
    // The sums are done in 64 bits because the arguments may be any int. On a screen 640 wide, x =
    // -10 and width = 50 give offsets 10 to 50, the end not included.
    I64 i1 = std::min<I64>(width, static_cast<I64>(fb.width) - x);
    if (mirror) {
        // i reads column srcX + width - 1 - i.
        i0 = std::max<I64>(i0, static_cast<I64>(srcX) + width - image.width);
        // Keeps the mirrored column from going below 0, as the line before keeps it below the
        // image width. With srcX 0, width 50 and an image 40 wide, offsets start at 10, which
        // reads column 39, and end at 49, which reads column 0.
        i1 = std::min<I64>(i1, static_cast<I64>(srcX) + width);
    } else {
        // Unmirrored, offset i reads column srcX + i: srcX = -5 starts at offset 5, and srcX = 30
        // in an image 40 wide ends before offset 10.
        i0 = std::max<I64>(i0, -static_cast<I64>(srcX));
        i1 = std::min<I64>(i1, static_cast<I64>(image.width) - srcX);
    }
    I64 j0 = std::max<I64>({I64{0}, -static_cast<I64>(y), -static_cast<I64>(srcY)});
    I64 j1 = std::min<I64>({static_cast<I64>(height), static_cast<I64>(fb.height) - y,
                            static_cast<I64>(image.height) - srcY});
    // Nothing visible is left, so the draw is neither marked nor recorded.
    if (i0 >= i1 || j0 >= j1) return;
    // Taken now and stored with the draw, so that it has the opacity in force at the call and not
    // the one at the time of writing.
    int opacity = core::detail::blendAlpha();
    if (opacity <= 0) return;
    // What a row receives follows from these and the row's place.
    using core::detail::hashMix;
    // Folds in each argument that decides the result, with the handle standing for the pixels. A
    // new parameter that changes what is drawn has to be mixed in here too.
    std::uint64_t call = hashMix(core::detail::CallKind::Image, static_cast<std::uint64_t>(handle));
    for (long long value : {static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(srcX),
                            static_cast<long long>(srcY), static_cast<long long>(width),
                            static_cast<long long>(height), static_cast<long long>(opacity)})
        call = hashMix(call, static_cast<std::uint64_t>(value));
    call = hashMix(call, (transparent ? 1u : 0u) | (mirror ? 2u : 0u));
    // The clipped rectangle in framebuffer coordinates, with right and bottom edges not included.
    core::detail::markDrawn(x + i0, y + j0, x + i1, y + j1, call);
    // Every value below lies inside the framebuffer or the image, so int
    // holds it.
    core::detail::RecordedDraw draw;
    draw.kind = core::detail::RecordedDraw::Image;
    draw.transparent = transparent;
    draw.mirror = mirror;
    // top and bottom are framebuffer rows, while from and to below are offsets from x: x = -10
    // with from = 10 starts at column 0.
    draw.top = static_cast<int>(y + j0);
    draw.bottom = static_cast<int>(y + j1);
    // Position and source are kept unclipped, because writeImage needs them to find the source
    // pixel of each destination pixel.
    draw.x = x;
    draw.y = y;
    draw.srcX = srcX;
    draw.srcY = srcY;
    draw.width = width;
    draw.from = static_cast<int>(i0);
    draw.to = static_cast<int>(i1);
    draw.image = handle;
    draw.alpha = opacity;
    core::detail::recordDraw(draw);
}

} // namespace

namespace core::detail {

// Writes rows top to bottom (not included) of a recorded draw. Nothing is clipped here: the rows
// must lie within draw.top and draw.bottom, which blit has already limited to the framebuffer and
// the image.
void writeImage(Framebuffer& fb, const RecordedDraw& draw, int top, int bottom) {
    const Image* found = findImage(draw.image);
    // The draw holds a handle, not a pointer, so an image that is no longer in the table is
    // skipped.
    if (!found) return;
    const Image& image = *found;
    using I64 = long long;
    const I64 x = draw.x, y = draw.y, srcX = draw.srcX, srcY = draw.srcY, width = draw.width;
    const I64 i0 = draw.from, i1 = draw.to;
    const int opacity = draw.alpha;
    // A draw without transparency ignores the alpha byte altogether, so at full opacity the old
    // pixels do not matter.
    const bool opaqueCopy = !draw.transparent && opacity >= 255;
    // j is the row within the drawn part: for y = 100, framebuffer rows 120 to 129 read source
    // rows srcY + 20 to srcY + 29.
    for (I64 j = top - y; j < bottom - y; ++j) {
        const std::uint32_t* srcRow =
            image.pixels.data() + static_cast<std::size_t>(srcY + j) * image.width;
        std::uint32_t* dstRow = fb.pixels.data() + static_cast<std::size_t>(y + j) * fb.width;
        if (opaqueCopy && !draw.mirror) {
            // The common opaque copy (the status bar): a straight row copy
            // without the alpha byte.
            const std::uint32_t* from = srcRow + (srcX + i0);
            std::uint32_t* to = dstRow + (x + i0);
            for (I64 i = 0; i < i1 - i0; ++i) to[i] = from[i] & 0xFFFFFF;
            continue;
        }
        for (I64 i = i0; i < i1; ++i) {
            // With srcX 32 and width 16, a mirrored row reads column 47 at offset 0 and column 32
            // at offset 15.
            I64 sx = draw.mirror ? srcX + width - 1 - i : srcX + i;
            std::uint32_t p = srcRow[sx];
            std::uint32_t& d = dstRow[x + i];
            int a = opacity;
            if (draw.transparent) {
                std::uint32_t pa = p >> 24;
                if (pa == 0) continue;
                // Scales the opacity by the pixel's alpha; the 127 rounds to the nearest. Alpha
                // 128 at opacity 200 gives (25600 + 127) / 255 = 100. An alpha of 255 leaves the
                // opacity as it is.
                if (pa < 255) a = static_cast<int>((pa * static_cast<std::uint32_t>(opacity) + 127) / 255);
            }
            d = core::detail::mix(d, p & 0xFFFFFF, a);
        }
    }
}

// Ends the life of every handle. Numbering starts again at 1, so a handle kept from before may
// come to name a different picture. The transparent colour is left to resetImageSettings.
void freeImages() {
    images.clear();
    pixelsHeld = 0;
    failures.clear();
}

void resetImageSettings() { transparentColour = 0; }

} // namespace core::detail

namespace {

ImageHandle failedLoad(const char* fileName) {
    // Some failures reach this point without a reason, such as libpng being unable to create its
    // structures; they get the general wording.
    failures[fileName] = failure.empty() ? "cannot be loaded" : failure;
    failure.clear();
    return -1;
}

ImageHandle loadImage(const char* fileName) {
    if (!fileName) return -1;
    // fail keeps the first reason it is given, so one left from earlier would hide the reason of
    // this load.
    failure.clear();
    std::vector<unsigned char> bytes;
    if (!readFile(fileName, bytes)) return failedLoad(fileName);
    Image image;
    if (!decode(bytes, image)) return failedLoad(fileName);
    // The transparent colour is applied once, at load, by clearing the alpha of matching pixels:
    // with black set, 0xFF000000 becomes 0. A later change of the colour affects only images
    // loaded after it.
    for (std::uint32_t& p : image.pixels)
        if ((p & 0xFFFFFF) == transparentColour) p &= 0xFFFFFF;
    // Counted before the move below, which takes the pixels out of image.
    pixelsHeld += image.pixels.size();
    images.push_back(std::move(image));
    // A successful load withdraws the failure kept from an earlier try of the same name.
    failures.erase(fileName);
    return static_cast<ImageHandle>(images.size());
}

} // namespace

int GetImageSize(ImageHandle image, int* width, int* height) {
    return core::imageSize(image, width, height) ? 0 : -1;
}

// The text belongs to the failures table: copy it if it is needed after another load of the same
// name or after freeImages.
const char* GetImageLoadFailure(const char* fileName) {
    if (!fileName) return nullptr;
    auto found = failures.find(fileName);
    return found == failures.end() ? nullptr : found->second.c_str();
}

ImageHandle LoadImageFile(const char* fileName, int storage) {
    const ImageHandle handle = loadImage(fileName);
    // Traced after the load so that the handle can be recorded; a failed load appears with -1.
    // storage is recorded but has no influence on the load.
    core::detail::trace(core::DrawCall::Load, [&](core::DrawCall& call) {
        call.text = fileName ? fileName : "";
        call.flag = storage;
        call.image = handle;
    });
    return handle;
}

int SetTransparentColour(int red, int green, int blue) {
    transparentColour = MakeColour(red, green, blue);
    core::detail::trace(core::DrawCall::TransparentColour,
                        [&](core::DrawCall& call) { call.colour = transparentColour; });
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int transparent) {
    // Traced before the handle is looked up, so a draw with an unknown handle is in the trace
    // although it draws nothing and still returns 0.
    core::detail::trace(core::DrawCall::Image, [&](core::DrawCall& call) {
        call.x1 = x;
        call.y1 = y;
        call.image = image;
        call.flag = transparent;
    });
    const Image* img = findImage(image);
    if (!img) return 0;
    blit(x, y, 0, 0, img->width, img->height, *img, image, transparent != 0, false);
    return 0;
}

int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height,
                  ImageHandle image, int transparent, int mirror) {
    core::detail::trace(core::DrawCall::ImagePart, [&](core::DrawCall& call) {
        call.x1 = x;
        call.y1 = y;
        // For this kind of call x2 and y2 hold the size of the part, not its far corner.
        call.x2 = width;
        call.y2 = height;
        call.srcX = srcX;
        call.srcY = srcY;
        call.image = image;
        call.flag = transparent;
        call.flag2 = mirror;
    });
    const Image* img = findImage(image);
    if (!img) return 0;
    blit(x, y, srcX, srcY, width, height, *img, image, transparent != 0, mirror != 0);
    return 0;
}

// For an unknown handle both outputs are left untouched. Either pointer may be null when only one
// side is wanted.
bool core::imageSize(ImageHandle handle, int* width, int* height) {
    const Image* image = findImage(handle);
    if (!image) return false;
    if (width) *width = image->width;
    if (height) *height = image->height;
    return true;
}

// The pixels stay owned by the image table, so the pointer must not be used after freeImages.
const std::uint32_t* core::imagePixels(ImageHandle handle) {
    const Image* image = findImage(handle);
    return image ? image->pixels.data() : nullptr;
}
