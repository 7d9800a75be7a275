// Image files (PNG through libpng, JPEG through libjpeg, told apart by their
// first bytes) and drawing them into the framebuffer.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/core.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

// Larger images are refused before any pixel memory is taken.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 16u << 20;       // 64 MB of pixels
// All loaded images together: a table may name many sheets (or one sheet
// under many names), each kept in memory.
constexpr std::uint64_t kMaxTotalPixels = 64u << 20;  // 256 MB of pixels
constexpr long kMaxFileBytes = 256L << 20;
// Each scan of a progressive JPEG is a pass over the whole image: at the
// largest size, every 30 kB of scans would keep the decoder busy for about
// two seconds more. Encoders write about ten; one per coefficient is 64.
constexpr int kMaxJpegScans = 100;

// Pixels are 0xAARRGGBB; alpha 0 is transparent.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

std::vector<Image> images;               // handle h is images[h - 1]
std::uint64_t pixelsHeld = 0;            // of all images
Colour transparentColour = 0;             // black until first set

// Why the load in progress failed, for ReportProblem; and the failures
// already reported (file name and reason), each told once.
std::string failure;
std::set<std::string> reported;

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
        if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) {
            ok = fail("is larger than 256 MB");
            break;
        }
        if (n < sizeof chunk) {
            if (std::ferror(f)) ok = fail(std::string("cannot be read: ") + std::strerror(errno));
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool sizeAllowed(std::uint64_t width, std::uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) return fail("has no pixels (" + size + ")");
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return fail("is " + size + ", over the limit of 16384 pixels a side and 16777216 in all");
    if (width * height > kMaxTotalPixels - pixelsHeld)
        return fail("is " + size + ", more than the pictures loaded before it leave room for "
                    "(67108864 pixels in all)");
    return true;
}

// --- PNG ---------------------------------------------------------------------

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void pngError(png_structp png, png_const_charp message) {
    fail(std::string("is not a whole PNG picture (") + (message ? message : "damaged") + ")");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Decodes into out (whose storage belongs to the caller, so that an error's
// longjmp leaves nothing behind but what png_destroy_read_struct frees).
bool decodePng(const std::vector<unsigned char>& bytes, Image& out,
               std::vector<unsigned char>& rgba, std::vector<png_bytep>& rows) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{bytes.data(), bytes.size(), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    // Only the chunks that make the pixels are read; the rest (text, Exif,
    // colour profiles...) are skipped unread. libpng takes memory for some
    // of them by the length the file claims, even past the limit above.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!sizeAllowed(width, height)) png_error(png, "too large");

    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row format");

    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const unsigned char* p = &rgba[i * 4];
        out.pixels[i] = (static_cast<std::uint32_t>(p[3]) << 24) | (p[0] << 16) |
                        (p[1] << 8) | p[2];
    }
    return true;
}

// --- JPEG --------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    bool damaged;
};

void jpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX] = "damaged";
    if (cinfo->err->msg_code != 0) cinfo->err->format_message(cinfo, message);
    fail(std::string("is not a whole JPEG picture (") + message + ")");
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings are silent, but the ones that mean missing or damaged data make
// the file count as corrupt (libjpeg would otherwise fill in grey).
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        int code = err->mgr.msg_code;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
            code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE ||
            code == JWRN_BOGUS_PROGRESSION)
            err->damaged = true;
        err->mgr.num_warnings++;
    }
}

// Called before each piece of input is consumed: a file of too many scans
// is refused as corrupt.
void jpegProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        fail("is a JPEG picture of more than 100 scans");
        jpegErrorExit(cinfo);
    }
}

bool decodeJpeg(const std::vector<unsigned char>& bytes, Image& out,
                std::vector<unsigned char>& row) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.damaged = false;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return fail("is not a whole JPEG picture (no header)");
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int width = static_cast<int>(cinfo.output_width);
    int height = static_cast<int>(cinfo.output_height);
    int comps = cinfo.output_components;
    if (comps != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&cinfo);
        return fail("is a JPEG picture of an unusual colour layout");
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    row.resize(static_cast<std::size_t>(width) * comps);
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rowPtr = row.data();
        if (jpeg_read_scanlines(&cinfo, &rowPtr, 1) != 1) break;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &row[static_cast<std::size_t>(x) * comps];
            std::uint32_t r, g, b;
            if (cmyk) {
                // Adobe files store the inks inverted.
                std::uint32_t k = p[3];
                r = p[0] * k / 255;
                g = p[1] * k / 255;
                b = p[2] * k / 255;
            } else {
                r = p[0];
                g = p[1];
                b = p[2];
            }
            dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    bool complete = cinfo.output_scanline == cinfo.output_height;
    if (complete) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!complete || err.damaged) return fail("is not a whole JPEG picture (truncated or damaged)");
    return true;
}

bool decode(const std::vector<unsigned char>& bytes, Image& out) {
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> work;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngMagic, 8) == 0) {
        std::vector<png_bytep> rows;
        return decodePng(bytes, out, work, rows);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decodeJpeg(bytes, out, work);
    return fail(bytes.empty() ? "is empty, not a picture" : "is not a PNG or JPEG picture");
}

const Image* findImage(ImageHandle handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > images.size()) return nullptr;
    const Image& image = images[static_cast<std::size_t>(handle) - 1];
    return image.pixels.empty() ? nullptr : &image;
}

// Draws the width x height part at (srcX, srcY) at (x, y). Destination
// pixels whose source lies outside the image, or outside the framebuffer,
// are left alone.
void blit(int x, int y, int srcX, int srcY, int width, int height, const Image& image, ImageHandle handle,
          bool transparent, bool mirror) {
    core::Framebuffer& fb = core::framebuffer();
    if (width <= 0 || height <= 0 || fb.pixels.empty()) return;
    using I64 = long long;
    // Range of offsets i (0..width) along a row that land on the screen and
    // read inside the image.
    I64 i0 = std::max<I64>(0, -static_cast<I64>(x));
    I64 i1 = std::min<I64>(width, static_cast<I64>(fb.width) - x);
    if (mirror) {
        // i reads column srcX + width - 1 - i.
        i0 = std::max<I64>(i0, static_cast<I64>(srcX) + width - image.width);
        i1 = std::min<I64>(i1, static_cast<I64>(srcX) + width);
    } else {
        i0 = std::max<I64>(i0, -static_cast<I64>(srcX));
        i1 = std::min<I64>(i1, static_cast<I64>(image.width) - srcX);
    }
    I64 j0 = std::max<I64>({I64{0}, -static_cast<I64>(y), -static_cast<I64>(srcY)});
    I64 j1 = std::min<I64>({static_cast<I64>(height), static_cast<I64>(fb.height) - y,
                            static_cast<I64>(image.height) - srcY});
    if (i0 >= i1 || j0 >= j1) return;
    int opacity = core::detail::blendAlpha();
    if (opacity <= 0) return;
    // What a row receives follows from these and the row's place.
    using core::detail::hashMix;
    std::uint64_t call = hashMix(3, static_cast<std::uint64_t>(handle));
    for (long long value : {static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(srcX),
                            static_cast<long long>(srcY), static_cast<long long>(width),
                            static_cast<long long>(height), static_cast<long long>(opacity)})
        call = hashMix(call, static_cast<std::uint64_t>(value));
    call = hashMix(call, (transparent ? 1u : 0u) | (mirror ? 2u : 0u));
    core::detail::touch(x + i0, y + j0, x + i1, y + j1, call);
    const bool opaqueCopy = !transparent && opacity >= 255;
    for (I64 j = j0; j < j1; ++j) {
        const std::uint32_t* srcRow =
            image.pixels.data() + static_cast<std::size_t>(srcY + j) * image.width;
        std::uint32_t* dstRow = fb.pixels.data() + static_cast<std::size_t>(y + j) * fb.width;
        if (opaqueCopy && !mirror) {
            // The common opaque copy (the status bar): a straight row copy
            // without the alpha byte.
            const std::uint32_t* from = srcRow + (srcX + i0);
            std::uint32_t* to = dstRow + (x + i0);
            for (I64 i = 0; i < i1 - i0; ++i) to[i] = from[i] & 0xFFFFFF;
            continue;
        }
        for (I64 i = i0; i < i1; ++i) {
            I64 sx = mirror ? I64{srcX} + width - 1 - i : I64{srcX} + i;
            std::uint32_t p = srcRow[sx];
            std::uint32_t& d = dstRow[x + i];
            int a = opacity;
            if (transparent) {
                std::uint32_t pa = p >> 24;
                if (pa == 0) continue;
                if (pa < 255) a = static_cast<int>((pa * static_cast<std::uint32_t>(opacity) + 127) / 255);
            }
            d = core::detail::mix(d, p & 0xFFFFFF, a);
        }
    }
}

} // namespace

namespace core::detail {

void freeImages() {
    images.clear();
    pixelsHeld = 0;
    reported.clear();
}

void resetImageSettings() { transparentColour = 0; }

} // namespace core::detail

namespace {

ImageHandle failedLoad(const char* fileName) {
    std::string message = std::string(*fileName ? fileName : "(a picture with no file name)") + ": " +
                          (failure.empty() ? "cannot be loaded" : failure);
    failure.clear();
    if (reported.insert(message).second) ReportProblem(message.c_str());
    return -1;
}

ImageHandle loadImage(const char* fileName) {
    if (!fileName) return -1;
    failure.clear();
    std::vector<unsigned char> bytes;
    if (!readFile(fileName, bytes)) return failedLoad(fileName);
    Image image;
    if (!decode(bytes, image)) return failedLoad(fileName);
    for (std::uint32_t& p : image.pixels)
        if ((p & 0xFFFFFF) == transparentColour) p &= 0xFFFFFF;
    pixelsHeld += image.pixels.size();
    images.push_back(std::move(image));
    return static_cast<ImageHandle>(images.size());
}

} // namespace

ImageHandle LoadImageFile(const char* fileName, int storage) {
    const ImageHandle handle = loadImage(fileName);
    if (core::detail::tracing()) {
        core::DrawCall call;
        call.kind = core::DrawCall::Load;
        call.text = fileName ? fileName : "";
        call.flag = storage;
        call.image = handle;
        core::detail::record(call);
    }
    return handle;
}

int SetTransparentColour(int red, int green, int blue) {
    transparentColour = MakeColour(red, green, blue);
    if (core::detail::tracing()) {
        core::DrawCall call;
        call.kind = core::DrawCall::TransparentColour;
        call.colour = transparentColour;
        core::detail::record(call);
    }
    return 0;
}

int DrawImage(int x, int y, ImageHandle image, int transparent) {
    if (core::detail::tracing()) {
        core::DrawCall call;
        call.kind = core::DrawCall::Image;
        call.x1 = x;
        call.y1 = y;
        call.image = image;
        call.flag = transparent;
        core::detail::record(call);
    }
    const Image* img = findImage(image);
    if (!img) return 0;
    blit(x, y, 0, 0, img->width, img->height, *img, image, transparent != 0, false);
    return 0;
}

int DrawImagePart(int x, int y, int srcX, int srcY, int width, int height,
                  ImageHandle image, int transparent, int mirror) {
    if (core::detail::tracing()) {
        core::DrawCall call;
        call.kind = core::DrawCall::ImagePart;
        call.x1 = x;
        call.y1 = y;
        call.x2 = width;
        call.y2 = height;
        call.srcX = srcX;
        call.srcY = srcY;
        call.image = image;
        call.flag = transparent;
        call.flag2 = mirror;
        core::detail::record(call);
    }
    const Image* img = findImage(image);
    if (!img) return 0;
    blit(x, y, srcX, srcY, width, height, *img, image, transparent != 0, mirror != 0);
    return 0;
}

bool core::imageSize(ImageHandle handle, int* width, int* height) {
    const Image* image = findImage(handle);
    if (!image) return false;
    if (width) *width = image->width;
    if (height) *height = image->height;
    return true;
}
