// FieldColour compared and printed in test expectations.
#pragma once

#include "field/field_picture.h"

#include <ostream>

// Equality is exact in each channel, so expectations allow no rounding.
inline bool operator==(FieldColour a, FieldColour b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline std::ostream& operator<<(std::ostream& out, FieldColour c) {
    // Cast because a std::uint8_t prints as a character.
    return out << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
}
