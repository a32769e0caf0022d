#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Colour.h"
#include "ui/DialogHandler.h"
#include "ui/DialogTemplate.h"
#include "ui/DialogUnits.h"
#include "ui/Image.h"
#include "ui/MessageTarget.h"

namespace ui {

struct ProgressState {
    int low = 0;
    int high = 100;
    int position = 0;
    bool marquee = false;
    friend bool operator==(const ProgressState&, const ProgressState&) = default;
};

struct SystemMenuItem {
    unsigned command = 0;
    std::wstring text;
    friend bool operator==(const SystemMenuItem&, const SystemMenuItem&) = default;
};

// A window built from a DialogTemplate by a backend, and its controls addressed by id. Every
// operation but Target() belongs to the window's thread. Operations on an id the template does
// not have do nothing and read as empty.
class Dialog {
public:
    virtual ~Dialog() = default;

    virtual const DialogTemplate& Template() const = 0;
    // The pixel size of the dialog units of this window's font.
    virtual DialogBaseUnits BaseUnits() const = 0;

    // -- Controls
    virtual void SetText(int id, const std::wstring& text) = 0;
    virtual std::wstring GetText(int id) const = 0;
    virtual void ShowControl(int id, bool visible) = 0;
    // The control's own visibility, whatever its window's.
    virtual bool IsControlVisible(int id) const = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    virtual void SetFocus(int id) = 0;
    // Check boxes and radio buttons.
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool GetCheck(int id) const = 0;
    // Combo boxes. Indexes count from 0; -1 is "no selection".
    virtual void ResetContent(int id) = 0;
    virtual int AddString(int id, const std::wstring& text) = 0;
    virtual void SetCurSel(int id, int index) = 0;
    virtual int GetCurSel(int id) const = 0;
    virtual std::vector<std::wstring> GetItems(int id) const = 0;
    // Opens or closes the list of a combo box, as a click on its button does (CB_SHOWDROPDOWN).
    virtual void ShowDropDown(int id, bool shown) = 0;
    // Progress bars. A marquee bar moves on its own every `intervalMs`.
    virtual void SetRange(int id, int low, int high) = 0;
    virtual void SetPos(int id, int position) = 0;
    virtual void SetMarquee(int id, bool on, unsigned intervalMs) = 0;
    virtual ProgressState GetProgress(int id) const = 0;
    // Image statics: the picture drawn stretched over the control; null draws nothing. The
    // control repaints at once.
    virtual void SetImage(int id, std::shared_ptr<const Image> image) = 0;
    virtual std::shared_ptr<const Image> GetImage(int id) const = 0;
    // A font of the dialog's face with this height in logical units and weight (400 normal,
    // 700 bold and above).
    virtual void SetControlFont(int id, int height, int weight) = 0;
    // Pixels, in this window's client coordinates.
    virtual Rect GetControlRect(int id) const = 0;
    virtual void MoveControl(int id, const Rect& pixels) = 0;
    // The width in pixels of `text` in the control's font.
    virtual int TextWidth(int id, const std::wstring& text) const = 0;

    // -- The window
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual std::wstring GetTitle() const = 0;
    virtual void Show(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Enable(bool enabled) = 0;
    virtual void Focus() = 0;
    // Pixels: a page in its parent's client coordinates, a top-level window on the screen.
    virtual void Move(const Rect& pixels) = 0;
    virtual Rect GetRect() const = 0;
    // The colour behind the window and behind its text controls.
    virtual void SetBackgroundColour(Colour colour) = 0;
    // Command 0 with no text appends a separator.
    virtual void AppendSystemMenuItem(unsigned command, const std::wstring& text) = 0;
    virtual void RemoveSystemMenuItem(unsigned command) = 0;
    virtual std::vector<SystemMenuItem> GetSystemMenuItems() const = 0;
    virtual void SetMinimizeBox(bool present) = 0;
    virtual bool HasMinimizeBox() const = 0;
    virtual void SetIcon(std::shared_ptr<const Image> icon) = 0;

    // -- Messages
    // What other threads post to: safe from any thread, and still safe to post to after the
    // window is gone, when the message is dropped.
    virtual std::shared_ptr<MessageTarget> Target() = 0;
    // Posts from this thread, behind everything already posted.
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
        Target()->PostMessage(message, wParam, lParam);
    }
    // WM_TIMER every `intervalMs` until KillTimer; setting an id again restarts it.
    virtual void SetTimer(std::uintptr_t timerId, unsigned intervalMs) = 0;
    virtual void KillTimer(std::uintptr_t timerId) = 0;
    // Ends the modal loop that runs this window, which then returns `result`.
    virtual void EndDialog(int result) = 0;

    // -- Pages
    // A child window from `pageTemplate`, hidden, at the top left of this window's client area.
    virtual std::unique_ptr<Dialog> CreateChild(const DialogTemplate& pageTemplate,
                                                DialogHandler& handler) = 0;
};

}  // namespace ui
