// The whole 128-bit product of two 64-bit numbers, in plain 64-bit
// arithmetic: a compiler for a 32-bit target, or MSVC, has no 128-bit type.
#pragma once

#include <cstdint>

namespace core::detail {

struct Product128 {
    std::uint64_t high;
    std::uint64_t low;
};

inline Product128 multiplyWide(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t half = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & half, aHigh = a >> 32;
    const std::uint64_t bLow = b & half, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle 64 bits' sum, at most three 32-bit numbers: no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & half) + (highLow & half);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & half)};
}

} // namespace core::detail
