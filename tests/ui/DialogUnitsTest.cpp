#include <gtest/gtest.h>

#include "ui/DialogUnits.h"

namespace {

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    const struct {
        int value, numerator, denominator, expected;
    } cases[] = {
        {7, 7, 4, 12},    // 12.25
        {6, 7, 4, 11},    // 10.5 rounds up
        {-6, 7, 4, -11},  // and away from zero below it
        {5, 13, 8, 8},    // 8.125
        {3, 13, 8, 5},    // 4.875
        {1, 1, 2, 1},     // 0.5
        {0, 9, 4, 0},
        {10, 1, 0, -1},                  // no denominator: the platform's failure value
        {2000000000, 3, 2, -1},          // overflow: the failure value too
        {2000000000, 3, 4, 1500000000},  // the product may overflow, the result does not
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::MulDiv(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(DialogUnits, BaseUnitsComeFromTheAverageLetterWidthAndTheFontHeight) {
    // 52 letters of 6.5 px average: 338 px, rounded to 7; 6.49 px average rounds down.
    EXPECT_EQ(ui::BaseUnitsFromFont(338, 16), (ui::DialogBaseUnits{7, 16}));
    EXPECT_EQ(ui::BaseUnitsFromFont(337, 16), (ui::DialogBaseUnits{6, 16}));
    EXPECT_EQ(ui::BaseUnitsFromFont(312, 13), (ui::DialogBaseUnits{6, 13}));
}

// The wizard window's controls on two fonts: left and width scale by x/4, top and height by y/8,
// each rounded on its own, so neighbours never overlap by rounding.
TEST(DialogUnits, TemplateRectanglesMapToPixels) {
    const struct {
        ui::Rect dialogUnits;
        ui::DialogBaseUnits units;
        ui::Rect pixels;
    } cases[] = {
        {{7, 3, 336, 1}, {7, 16}, {12, 6, 588, 2}},
        {{9, 7, 16, 16}, {7, 16}, {16, 14, 28, 32}},
        {{0, 226, 350, 35}, {7, 16}, {0, 452, 613, 70}},
        {{7, 28, 336, 225}, {6, 13}, {11, 46, 504, 366}},
        {{260, 203, 71, 22}, {6, 13}, {390, 330, 107, 36}},
        {{260, 203, 71, 22}, {10, 24}, {650, 609, 178, 66}},  // 150 %
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::MapDialogRect(c.dialogUnits, c.units), c.pixels)
            << c.dialogUnits.x << "," << c.dialogUnits.y;
    }
}

}  // namespace
