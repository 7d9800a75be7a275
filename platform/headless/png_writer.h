// A PNG writer with no library behind it: 8-bit RGB, no filter, the image
// data in stored (uncompressed) deflate blocks. Larger than a compressed
// file, but the same on every system; for screenshots of the framebuffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core::detail {

// The file bytes of a width x height image of 0x00RRGGBB pixels.
std::vector<unsigned char> encodePng(int width, int height, const std::uint32_t* pixels);

} // namespace core::detail
