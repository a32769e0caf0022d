#pragma once

#include <cstdint>

// The program's icon, stored as a PNG picture: the window's icon and the about box's picture.
inline constexpr std::uint16_t kAppIconId = 128;
inline constexpr const wchar_t* kAppIconType = L"APP_ICON";
