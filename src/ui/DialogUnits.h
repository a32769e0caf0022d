#pragma once

#include "ui/DialogTemplate.h"

namespace ui {

// The pixel size of one dialog base unit for a dialog's font: a horizontal dialog unit is a
// quarter of `x`, a vertical one an eighth of `y`. Every backend places controls through these,
// so a template scales with its font and the screen's DPI instead of with pixel counts.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
    friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The base units of a font, measured as the platform measures them: `x` from the width of the
// 52 letters "A".."Z" and "a".."z" written in one run (their average, rounded to the nearest
// pixel), `y` from the font's height in pixels.
DialogBaseUnits BaseUnitsFromFont(int widthOfTheLetters, int fontHeight);

// The text whose width `BaseUnitsFromFont` takes.
inline constexpr const wchar_t* kBaseUnitLetters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// `value` × `numerator` / `denominator`, rounded half away from zero, as the platform's MulDiv;
// -1 when the denominator is 0 or the result does not fit.
int MulDiv(int value, int numerator, int denominator);

// A template rectangle in pixels: left and width scale with `x`/4, top and height with `y`/8,
// each rounded on its own.
Rect MapDialogRect(const Rect& dialogUnits, DialogBaseUnits units);

}  // namespace ui
