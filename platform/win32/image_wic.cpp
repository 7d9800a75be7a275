// Decoding with the Windows Imaging Component: the Windows build's decoder.
//
// WIC is more forgiving than libpng and libjpeg: it decodes a PNG that
// ends after its pixel data, or a JPEG cut short, as if whole. So the file's
// structure is walked here first, as libpng and libjpeg would read it: every
// PNG chunk complete up to IEND with the critical chunks' CRCs right, every
// JPEG segment complete up to the end-of-image marker and no more scans than
// allowed. Sizes are checked on the dimensions the header declares before
// WIC sees the file; the pixels come out as 32-bit BGRA, which in memory is
// the 0xAARRGGBB of the shared code.
#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/image_decode.h"

namespace core::detail {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The chunks from the signature to IEND: each complete, IHDR first, at
// least one IDAT, the critical chunks (upper-case first letter) with the
// right CRC, as libpng insists. Ancillary chunks are skipped unchecked, as
// the Linux decoder skips them unread.
bool pngStructureWhole(const std::vector<unsigned char>& bytes) {
    std::size_t at = 8;
    bool first = true;
    bool sawData = false;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = be32(&bytes[at]);
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12)
            return imageFailure("is not a whole PNG picture (truncated)");
        const unsigned char* type = &bytes[at + 4];
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32(type, 4 + static_cast<std::size_t>(length)) != be32(type + 4 + length))
            return imageFailure("is not a whole PNG picture (CRC error)");
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return imageFailure("is not a whole PNG picture (no header)");
            if (!imageSizeAllowed(be32(type + 4), be32(type + 8))) return false;
        }
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            return sawData || imageFailure("is not a whole PNG picture (no image data)");
        at += 12 + static_cast<std::size_t>(length);
    }
    return imageFailure("is not a whole PNG picture (truncated)");
}

// The markers from SOI to EOI: every segment complete, one frame header of
// a kind both libjpeg and WIC decode (baseline, extended or progressive
// Huffman) before the first scan, the entropy-coded data after each start
// of scan followed by a marker, at most maxScans scans, and an end-of-image
// marker reached.
bool jpegStructureWhole(const std::vector<unsigned char>& bytes) {
    std::size_t at = 2;                      // after FF D8
    int scans = 0;
    int frames = 0;
    const std::size_t size = bytes.size();
    const auto damaged = [] { return imageFailure("is not a whole JPEG picture (truncated or damaged)"); };
    while (at < size) {
        if (bytes[at] != 0xFF) return damaged();
        while (at < size && bytes[at] == 0xFF) ++at;   // fill bytes
        if (at >= size) return damaged();
        const unsigned char marker = bytes[at++];
        if (marker == 0xD9) return scans > 0 || imageFailure("is not a whole JPEG picture (no scan)");   // EOI
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no length
        if (size - at < 2) return damaged();
        const std::size_t length = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
        if (length < 2 || length > size - at) return damaged();
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                 marker != 0xCC;
        if (frameHeader) {
            if (marker > 0xC2 || ++frames > 1 || length < 8 || bytes[at + 2] != 8)
                return imageFailure("is a JPEG picture of an unusual kind (not 8-bit Huffman coded)");
            const unsigned height = static_cast<unsigned>(bytes[at + 3]) << 8 | bytes[at + 4];
            const unsigned width = static_cast<unsigned>(bytes[at + 5]) << 8 | bytes[at + 6];
            if (!imageSizeAllowed(width, height)) return false;
            // Grey or colour; CMYK is left out (WIC and libjpeg read Adobe's
            // inverted inks differently).
            const unsigned components = bytes[at + 7];
            if (components != 1 && components != 3)
                return imageFailure("is a JPEG picture of an unusual colour layout");
        }
        at += length;
        if (marker != 0xDA) continue;
        if (frames != 1) return imageFailure("is not a whole JPEG picture (no header)");
        if (++scans > kMaxJpegScans) return imageFailure("is a JPEG picture of more than 100 scans");
        // Entropy-coded data up to the next marker that is not a stuffed
        // zero or a restart marker.
        for (;;) {
            if (at + 1 >= size) return damaged();
            if (bytes[at] == 0xFF && bytes[at + 1] != 0x00 && !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7) &&
                bytes[at + 1] != 0xFF)
                break;
            ++at;
        }
    }
    return damaged();
}

// COM objects released when the pointer goes.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

IWICImagingFactory* factory() {
    static IWICImagingFactory* made = [] {
        IWICImagingFactory* f = nullptr;
        // The game's one thread; a test or tool may have initialised COM
        // already, in which case this only counts up.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&f))))
            f = nullptr;
        return f;
    }();
    return made;
}

bool decodeWithWic(const std::vector<unsigned char>& bytes, ImageKind kind, DecodedImage& out) {
    const std::string damaged = kind == ImageKind::Png ? "is not a whole PNG picture (the decoder refused it)"
                                                       : "is not a whole JPEG picture (the decoder refused it)";
    IWICImagingFactory* wic = factory();
    if (!wic) return imageFailure("cannot be decoded: the Windows Imaging Component is missing");
    Com<IWICStream> stream;
    if (FAILED(wic->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return imageFailure(damaged);
    Com<IWICBitmapDecoder> decoder;
    const GUID& container = kind == ImageKind::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
    if (FAILED(wic->CreateDecoder(container, nullptr, decoder.out())) ||
        FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)))
        return imageFailure(damaged);
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return imageFailure(damaged);
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height))) return imageFailure(damaged);
    if (!imageSizeAllowed(width, height)) return false;
    Com<IWICFormatConverter> converter;
    if (FAILED(wic->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return imageFailure(damaged);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const UINT stride = width * 4;
    const UINT size = stride * height;
    if (FAILED(converter->CopyPixels(nullptr, stride, size, reinterpret_cast<BYTE*>(out.pixels.data()))))
        return imageFailure(damaged);
    return true;
}

} // namespace

bool decodeImage(const std::vector<unsigned char>& bytes, ImageKind kind, DecodedImage& out) {
    // Wine's WIC decodes the whole image when the decoder is initialised,
    // so the declared size is checked here, before WIC sees the file.
    if (kind == ImageKind::Png && !pngStructureWhole(bytes)) return false;
    if (kind == ImageKind::Jpeg && !jpegStructureWhole(bytes)) return false;
    return decodeWithWic(bytes, kind, out);
}

} // namespace core::detail
