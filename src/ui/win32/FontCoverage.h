#pragma once

#include <string>
#include <vector>

#include "ui/win32/Win32Headers.h"

namespace ui::win32 {

// The texts of `window` (its title and every visible control inside it, pages included) that
// the font each is drawn in cannot draw: the system resolved it to no face, or the face lacks
// a glyph of the text. Link markup is not text.
std::vector<std::string> FindFontProblems(HWND window);

}  // namespace ui::win32
