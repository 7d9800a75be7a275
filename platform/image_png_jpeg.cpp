// Decoding with libpng (and zlib) and libjpeg, on every build.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/crc32.h"
#include "platform/image_decode.h"

namespace core::detail {

namespace {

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

std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The size that the header chunk declares, checked before libpng reads it:
// libpng refuses a side past its user limits in words of its own ("Invalid
// IHDR data"), while a picture too large is to be named so, whichever limit
// it passes. libpng's limits stay set as a second guard. A header that is
// cut or damaged is left to libpng to name: it stops at any header but a
// whole one with a correct checksum, so that a picture it reads further has
// the size checked here.
bool pngDeclaredSizeAllowed(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 8 + 25) return true;
    const unsigned char* chunk = bytes.data() + 8;
    if (be32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0 || crc32(chunk + 4, 17) != be32(chunk + 21))
        return true;
    return imageSizeAllowed(be32(chunk + 8), be32(chunk + 12));
}

void pngError(png_structp png, png_const_charp message) {
    imageFailure(std::string("is not a whole PNG picture (") + (message ? message : "damaged") + ")");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// Decodes into out (whose storage belongs to the caller, so that an error's
// longjmp leaves nothing behind but what png_destroy_read_struct frees).
bool decodePng(const std::vector<unsigned char>& bytes, DecodedImage& out,
               std::vector<unsigned char>& rgba, std::vector<png_bytep>& rows) {
    if (!pngDeclaredSizeAllowed(bytes)) return false;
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
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    // Only the chunks that make the pixels are read; the rest (text, Exif,
    // colour profiles...) are skipped unread. libpng takes memory for some
    // of them by the length the file claims, even past the limit above.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);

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
    imageFailure(std::string("is not a whole JPEG picture (") + message + ")");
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
        imageFailure("is a JPEG picture of more than " + std::to_string(kMaxJpegScans) + " scans");
        jpegErrorExit(cinfo);
    }
}

bool decodeJpeg(const std::vector<unsigned char>& bytes, DecodedImage& out,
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
    // With an image required, and from memory (which never suspends), the
    // header is read whole or the error exit is taken.
    jpeg_read_header(&cinfo, TRUE);
    if (!imageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int width = static_cast<int>(cinfo.output_width);
    int height = static_cast<int>(cinfo.output_height);
    int comps = cinfo.output_components;
    if (comps != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&cinfo);
        return imageFailure("is a JPEG picture of an unusual colour layout");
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
    if (!complete || err.damaged) return imageFailure("is not a whole JPEG picture (truncated or damaged)");
    return true;
}

} // namespace

bool decodeImage(const std::vector<unsigned char>& bytes, ImageKind kind, DecodedImage& out) {
    std::vector<unsigned char> work;
    if (kind == ImageKind::Png) {
        std::vector<png_bytep> rows;
        return decodePng(bytes, out, work, rows);
    }
    return decodeJpeg(bytes, out, work);
}

} // namespace core::detail
