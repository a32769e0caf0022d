#include "ui/DialogUnits.h"

#include <cstdint>

namespace ui {

DialogBaseUnits BaseUnitsFromFont(int widthOfTheLetters, int fontHeight) {
    // Half-pixel rounding of width / 26 / 2, in integers as the platform does it.
    return {(widthOfTheLetters / 26 + 1) / 2, fontHeight};
}

int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient = magnitude / (denominator < 0 ? -denominator : denominator);
    if (quotient > INT32_MAX) return -1;
    return static_cast<int>(negative ? -quotient : quotient);
}

Rect MapDialogRect(const Rect& dialogUnits, DialogBaseUnits units) {
    return {MulDiv(dialogUnits.x, units.x, 4), MulDiv(dialogUnits.y, units.y, 8),
            MulDiv(dialogUnits.width, units.x, 4), MulDiv(dialogUnits.height, units.y, 8)};
}

}  // namespace ui
