// Loads pictures as the game does and prints one line for each, in order:
//   NAME: WIDTH x HEIGHT, CRC
// with the CRC-32 of the decoded pixels (0xAARRGGBB, little-endian, row by
// row), or, for a picture refused, the line the game reports about it:
//   refused: NAME: REASON
// Two builds that print the same lines decoded the same pixels, or refused
// in the same words (tests/windows/same_pictures.sh).
//   quillmere_picture_digest FILE...
#include <cstdio>
#include <string>

#include "platform/core.h"
#include "platform/crc32.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    SetScreenMode(400, 300, 32, 60);
    if (InitPlatform() != 0) return 1;
    for (int i = 1; i < argc; ++i) {
        const ImageHandle image = LoadImageFile(argv[i], 0);
        int width = 0;
        int height = 0;
        if (image == -1 || !core::imageSize(image, &width, &height)) {
            const char* why = GetImageLoadFailure(argv[i]);
            std::printf("refused: %s: %s\n", argv[i], why ? why : "(no reason given)");
            continue;
        }
        const std::uint32_t* pixels = core::imagePixels(image);
        std::uint32_t crc = 0;
        for (long long p = 0; p < static_cast<long long>(width) * height; ++p) {
            const unsigned char bytes[4] = {
                static_cast<unsigned char>(pixels[p]), static_cast<unsigned char>(pixels[p] >> 8),
                static_cast<unsigned char>(pixels[p] >> 16), static_cast<unsigned char>(pixels[p] >> 24)};
            crc = core::detail::crc32(bytes, 4, crc);
        }
        std::printf("%s: %d x %d, %08x\n", argv[i], width, height, static_cast<unsigned>(crc));
    }
    EndPlatform();
    return 0;
}
