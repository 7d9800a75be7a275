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

#include <array>
#include <cstring>
#include <vector>

#include "platform/image_decode.h"

namespace core::detail {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The chunks from the signature to IEND: each complete, IHDR first, at
// least one IDAT, the critical chunks (upper-case first letter) with the
// right CRC, as libpng insists. Ancillary chunks are skipped unchecked, as
// the Linux decoder skips them unread.
bool pngStructureWhole(const std::vector<unsigned char>& bytes, const ImageLimits& limits) {
    std::size_t at = 8;
    bool first = true;
    bool sawData = false;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = be32(&bytes[at]);
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) return false;
        const unsigned char* type = &bytes[at + 4];
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32(type, 4 + static_cast<std::size_t>(length)) != be32(type + 4 + length))
            return false;
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || length < 8 ||
                      !limits.allows(be32(type + 4), be32(type + 8))))
            return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        if (std::memcmp(type, "IEND", 4) == 0) return sawData;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

// The markers from SOI to EOI: every segment complete, one frame header of
// a kind both libjpeg and WIC decode (baseline, extended or progressive
// Huffman) before the first scan, the entropy-coded data after each start
// of scan followed by a marker, at most maxScans scans, and an end-of-image
// marker reached.
bool jpegStructureWhole(const std::vector<unsigned char>& bytes, const ImageLimits& limits) {
    std::size_t at = 2;                      // after FF D8
    int scans = 0;
    int frames = 0;
    const std::size_t size = bytes.size();
    while (at < size) {
        if (bytes[at] != 0xFF) return false;
        while (at < size && bytes[at] == 0xFF) ++at;   // fill bytes
        if (at >= size) return false;
        const unsigned char marker = bytes[at++];
        if (marker == 0xD9) return scans > 0;          // EOI
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no length
        if (size - at < 2) return false;
        const std::size_t length = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
        if (length < 2 || length > size - at) return false;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                 marker != 0xCC;
        if (frameHeader) {
            if (marker > 0xC2 || ++frames > 1) return false;
            // Precision 8, 1 or 3 components (CMYK is left out: WIC and
            // libjpeg read Adobe's inverted inks differently).
            if (length < 8 || bytes[at + 2] != 8) return false;
            const unsigned height = static_cast<unsigned>(bytes[at + 3]) << 8 | bytes[at + 4];
            const unsigned width = static_cast<unsigned>(bytes[at + 5]) << 8 | bytes[at + 6];
            if (!limits.allows(width, height)) return false;
            const unsigned components = bytes[at + 7];
            if (components != 1 && components != 3) return false;
        }
        at += length;
        if (marker != 0xDA) continue;
        if (frames != 1 || ++scans > limits.maxJpegScans) return false;
        // Entropy-coded data up to the next marker that is not a stuffed
        // zero or a restart marker.
        for (;;) {
            if (at + 1 >= size) return false;
            if (bytes[at] == 0xFF && bytes[at + 1] != 0x00 && !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7) &&
                bytes[at + 1] != 0xFF)
                break;
            ++at;
        }
    }
    return false;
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

bool decodeWithWic(const std::vector<unsigned char>& bytes, ImageKind kind, const ImageLimits& limits,
                   DecodedImage& out) {
    IWICImagingFactory* wic = factory();
    if (!wic || bytes.size() > 0xFFFFFFFFu) return false;
    Com<IWICStream> stream;
    if (FAILED(wic->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return false;
    Com<IWICBitmapDecoder> decoder;
    const GUID& container = kind == ImageKind::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
    if (FAILED(wic->CreateDecoder(container, nullptr, decoder.out())) ||
        FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)))
        return false;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || !limits.allows(width, height)) return false;
    Com<IWICFormatConverter> converter;
    if (FAILED(wic->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const UINT stride = width * 4;
    const UINT size = stride * height;
    return SUCCEEDED(converter->CopyPixels(nullptr, stride, size, reinterpret_cast<BYTE*>(out.pixels.data())));
}

} // namespace

bool decodeImage(const std::vector<unsigned char>& bytes, ImageKind kind, const ImageLimits& limits,
                 DecodedImage& out) {
    // Wine's WIC decodes the whole image when the decoder is initialised,
    // so the declared size is checked here, before WIC sees the file.
    if (kind == ImageKind::Png && !pngStructureWhole(bytes, limits)) return false;
    if (kind == ImageKind::Jpeg && !jpegStructureWhole(bytes, limits)) return false;
    if (kind == ImageKind::Unknown) return false;
    return decodeWithWic(bytes, kind, limits, out);
}

} // namespace core::detail
