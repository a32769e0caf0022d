#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/DialogTemplate.h"

namespace ui::win32 {

// The window class of a control as a dialog item names it: one of the system's predefined
// classes by its atom (0x0080 button, 0x0082 static, 0x0085 combo box), or a class by name.
struct DialogItemClass {
    std::uint16_t atom = 0;  // 0: `name` is the class
    std::wstring name;
    friend bool operator==(const DialogItemClass&, const DialogItemClass&) = default;
};

inline constexpr std::uint16_t kButtonAtom = 0x0080;
inline constexpr std::uint16_t kStaticAtom = 0x0082;
inline constexpr std::uint16_t kComboBoxAtom = 0x0085;

// How one control of a template becomes a window of the dialog manager.
struct DialogItem {
    DialogItemClass windowClass;
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    std::wstring text;
};

DialogItem DialogItemFor(const ControlTemplate& control);

// The window style of the dialog itself, from its frame.
std::uint32_t DialogStyleFor(const DialogTemplate& dialogTemplate);

// The in-memory dialog resource the dialog manager builds a window from: an extended dialog
// header (DLGTEMPLATEEX) with the template's font, then one extended item (DLGITEMTEMPLATEEX)
// per control, each on a 4-byte boundary. The font record makes the system size the dialog
// units by that font at the screen's DPI.
std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

// The text a link control shows for `plain`: all of it one link, as BareLinkMarkup writes it.
std::wstring WholeTextLink(const std::wstring& plain);

}  // namespace ui::win32
