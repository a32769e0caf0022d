#pragma once

#include <cstdint>

#include "ui/MessageTarget.h"

namespace ui {

// Window messages and notification codes by the numbers the platform gives them, so the pages
// read like the platform's message maps whichever backend delivers them.
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmNotify = 0x004E;
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmSysCommand = 0x0112;
inline constexpr unsigned kWmTimer = 0x0113;

inline constexpr unsigned kBnClicked = 0;     // a button was clicked (WM_COMMAND)
inline constexpr unsigned kCbnSelChange = 1;  // the user chose a combo box item (WM_COMMAND)
inline constexpr int kNmClick = -2;           // a link was clicked (WM_NOTIFY)

// System menu commands.
inline constexpr unsigned kScClose = 0xF060;
inline constexpr unsigned kIdmAboutBox = 16;

// Message box flags and answers beyond those of ui/MessageBoxes.h.
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr int kIdCancel = 2;

}  // namespace ui
