#pragma once

#include <cstddef>
#include <string>

#include "ui/Dialog.h"
#include "ui/DialogHandler.h"

namespace ui {

// What the toolkit does when the user works a control, for programs that act for the user
// (tests, scripted runs): the control changes as it would under the mouse, then the window's
// handler is told. Whether the user can reach the control at all is the caller's to judge.

// Whether the window's system menu has an item with this command; a window without a Close
// item has its close box disabled.
bool HasSystemMenuItem(const Dialog& window, unsigned command);

// A button, check box, radio button or link button: a check box toggles, a radio button is
// checked and the others of its group cleared; then BN_CLICKED. False for other kinds.
bool ClickControl(Dialog& window, DialogHandler& handler, int controlId);
// The combo box item with this text becomes the selection, then CBN_SELCHANGE. False when the
// control is no combo box or has no such item.
bool SelectComboItem(Dialog& window, DialogHandler& handler, int controlId,
                     const std::wstring& text);
// NM_CLICK with the URL of the link with this index in a link control's text. False when the
// control is no link control or has fewer links.
bool ClickLink(Dialog& window, DialogHandler& handler, int controlId, std::size_t linkIndex);

}  // namespace ui
