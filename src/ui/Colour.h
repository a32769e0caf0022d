#pragma once

#include <cstdint>

namespace ui {

// A colour as the platform's RGB value holds it.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace ui
