/*
 * Carries out a user's click or choice on one control of a dialog. Each entry point looks the
 * control up in the window's template and refuses kinds that do not take that input. It then
 * updates the control's state through the window and reports the event to the handler. The state
 * change comes before the handler call, so the handler reads the new check, selection or focus.
 */
#include "ui/UserInput.h"

#include <algorithm>
#include <vector>

#include "ui/LinkMarkup.h"
#include "ui/Messages.h"

namespace ui {
namespace {

// These are the kinds ClickControl accepts; for any other kind it returns false. DefaultPushButton
// is among them, so an Enter press can click it.
bool IsButtonLike(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::LinkButton:
            return true;
        default:
            return false;
    }
}

// The radio buttons of the group that holds `id`: from the group's first button up to the next
// control that starts a group, as the dialog manager groups them.
std::vector<int> RadioGroupOf(const DialogTemplate& dialogTemplate, int id) {
    // Example: controls 10 (group start, radio), 11 (radio) and 12 (group start, radio), with id
    // 11. The list is cleared at 10 and collects 10 and 11. It meets 11, then stops at 12's group
    // bit, giving {10, 11}. An id that no control has yields just {id}.
    std::vector<int> group;
    bool holdsId = false;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        if ((control.style & kStyleGroup) != 0) {
            if (holdsId) break;
            group.clear();
        }
        // Only radio buttons join the list, but the id match below counts for a control of any
        // kind.
        if (control.kind == ControlKind::RadioButton) group.push_back(control.id);
        if (control.id == id) holdsId = true;
    }
    return holdsId ? group : std::vector<int>{id};
}

}  // namespace

bool HasSystemMenuItem(const Dialog& window, unsigned command) {
    const std::vector<SystemMenuItem> menu = window.GetSystemMenuItems();
    return std::any_of(menu.begin(), menu.end(),
                       [command](const SystemMenuItem& item) { return item.command == command; });
}

bool ClickControl(Dialog& window, DialogHandler& handler, int controlId) {
    const ControlTemplate* control = window.Template().Find(controlId);
    if (control == nullptr || !IsButtonLike(control->kind)) return false;
    if (control->kind == ControlKind::CheckBox) {
        window.SetCheck(controlId, !window.GetCheck(controlId));
    }
    if (control->kind == ControlKind::RadioButton) {
        // Every member is set, so only the clicked button ends up checked, even if several were
        // checked before.
        for (int member : RadioGroupOf(window.Template(), controlId)) {
            window.SetCheck(member, member == controlId);
        }
    }
    window.SetFocus(controlId);
    handler.OnCommand(controlId, kBnClicked);
    return true;
}

bool SelectComboItem(Dialog& window, DialogHandler& handler, int controlId,
                     const std::wstring& text) {
    const ControlTemplate* control = window.Template().Find(controlId);
    if (control == nullptr || control->kind != ControlKind::ComboBox) return false;
    const std::vector<std::wstring> items = window.GetItems(controlId);
    // The first item whose text equals `text` exactly wins. An empty list or no match returns
    // false without touching selection or focus.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index] != text) continue;
        window.SetCurSel(controlId, static_cast<int>(index));
        window.SetFocus(controlId);
        handler.OnCommand(controlId, kCbnSelChange);
        return true;
    }
    return false;
}

bool ClickLink(Dialog& window, DialogHandler& handler, int controlId, std::size_t linkIndex) {
    const ControlTemplate* control = window.Template().Find(controlId);
    if (control == nullptr || control->kind != ControlKind::SysLink) return false;
    // Links count in the order the parser returns them, from zero. A text with two links accepts
    // indices 0 and 1.
    const LinkText parsed = ParseLinkMarkup(window.GetText(controlId));
    if (linkIndex >= parsed.links.size()) return false;
    handler.OnNotify(controlId, kNmClick, parsed.links[linkIndex].url);
    return true;
}

}  // namespace ui
