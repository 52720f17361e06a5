// Splitting 32-bit message parameters into words, and building colour references.
#pragma once

#include <cstdint>

// Bits 0..15; read as std::int16_t by callers that need the signed coordinate.
constexpr std::uint16_t LowWord(std::uint32_t parameter) {
    return static_cast<std::uint16_t>(parameter & 0xFFFFu);
}

// Bits 16..31, shifted without sign: 0..65535.
constexpr std::uint32_t HighWord(std::uint32_t parameter) {
    return parameter >> 16;
}

// Only the low 8 bits of each component count, so -1 gives 255 and -16 gives 240.
constexpr std::uint32_t MakeColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (static_cast<std::uint32_t>(red) & 0xFFu) |
           ((static_cast<std::uint32_t>(green) & 0xFFu) << 8) |
           ((static_cast<std::uint32_t>(blue) & 0xFFu) << 16);
}
