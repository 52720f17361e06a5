// Reading a fuzzer's bytes as the arguments of a call: each read takes what
// it needs from the front and yields zeros once the bytes are used up, so
// every input decodes to some call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;
};

inline std::uint8_t TakeByte(FuzzInput& in) {
    if (in.size == 0) return 0;
    --in.size;
    return *in.data++;
}

inline std::uint16_t TakeWord(FuzzInput& in) {
    const std::uint8_t low = TakeByte(in);
    return static_cast<std::uint16_t>(low | TakeByte(in) << 8);
}

inline std::uint32_t TakeDword(FuzzInput& in) {
    const std::uint16_t low = TakeWord(in);
    return low | static_cast<std::uint32_t>(TakeWord(in)) << 16;
}

// Any bit pattern, NaN and infinities included.
inline float TakeFloat(FuzzInput& in) {
    const std::uint32_t bits = TakeDword(in);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Up to length bytes, fewer when the input ends first.
inline std::string_view TakeText(FuzzInput& in, std::size_t length) {
    if (length > in.size) length = in.size;
    std::string_view text(reinterpret_cast<const char*>(in.data), length);
    in.data += length;
    in.size -= length;
    return text;
}
