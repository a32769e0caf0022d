#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/Colour.h"

namespace ui {

class Dialog;

// How a control is painted when its dialog chooses (WM_CTLCOLOR): the brush behind it and
// whether its text is drawn without a background of its own.
struct ControlColours {
    Colour background;
    bool transparentText = true;
};

// What the user may do about a request to close the window.
enum class CloseAction { Close, KeepOpen };

// The code behind a dialog: it receives the notifications of its window, on the window's
// thread, in the order they happened. Every handler outlives its window; a backend calls no
// handler while it destroys the window.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;

    // WM_INITDIALOG: the window and its controls exist but are not shown yet.
    virtual void OnInitDialog(Dialog& dialog) { (void)dialog; }
    // WM_COMMAND from a control: BN_CLICKED, CBN_SELCHANGE.
    virtual void OnCommand(int controlId, unsigned code) { (void)controlId, (void)code; }
    // WM_NOTIFY from a control: NM_CLICK on a link, with the link's URL.
    virtual void OnNotify(int controlId, int code, const std::wstring& url) {
        (void)controlId, (void)code, (void)url;
    }
    virtual void OnTimer(std::uintptr_t timerId) { (void)timerId; }
    // A posted message (WM_USER + n).
    virtual void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        (void)message, (void)wParam, (void)lParam;
    }
    // A system menu item other than Close.
    virtual void OnSysCommand(unsigned command) { (void)command; }
    // WM_CLOSE: the system menu's Close, the title bar's close box, Alt+F4. Closing ends a
    // modal loop with kIdCancel.
    virtual CloseAction OnClose() { return CloseAction::Close; }
    // WM_CTLCOLOR: the colours of a control; none leaves the toolkit's (on the dialog's
    // background colour where one was set).
    virtual std::optional<ControlColours> OnControlColour(int controlId) {
        (void)controlId;
        return std::nullopt;
    }
};

}  // namespace ui
