/*
 * Keeps a dialog window entirely in memory, so a backend that draws nothing can still run dialogs:
 * the Dialog overrides read and write fields here instead of a real window. The state of each
 * control is a ControlState in controls_, reached by id through Control(). The window's own title,
 * visibility, focus, rectangle, system menu and icon are plain fields. The backend's loop and a
 * driver use the accessors below the overrides: they deliver notifications to Handler(), fire the
 * entries of Timers() when due and read Result(). Messages posted to the window go through
 * target_, a MessageQueue::Target that queued entries can keep after the window is gone.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/headless/MessageQueue.h"

namespace ui::headless {

class HeadlessBackend;

// Everything a control shows, kept in memory.
struct ControlState {
    ControlTemplate source;
    std::wstring text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    std::vector<std::wstring> items;
    // Index into items; -1 means no item is selected.
    int selection = -1;
    bool droppedDown = false;
    ProgressState progress;
    unsigned marqueeIntervalMs = 0;
    // Held by shared_ptr, so the caller's image and this state share one object rather than each
    // holding its own.
    std::shared_ptr<const Image> image;
    Rect rect;  // pixels
    int fontHeight = 0;
    int fontWeight = 0;
};

// One running timer: interval is its period and due is the next point at which it fires.
// steady_clock does not jump when the wall clock is changed.
struct HeadlessTimer {
    std::chrono::milliseconds interval{0};
    std::chrono::steady_clock::time_point due;
};

// A window of the headless backend: its state, and the handler its notifications go to.
class HeadlessDialog : public Dialog {
public:
    // `parent` is kept as a raw pointer, so the parent window must outlive this one.
    HeadlessDialog(HeadlessBackend& backend, const DialogTemplate& dialogTemplate,
                   DialogHandler& handler, HeadlessDialog* parent);
    ~HeadlessDialog() override;
    // Copying is deleted because child windows and the queue's target refer to this object by its
    // address.
    HeadlessDialog(const HeadlessDialog&) = delete;
    HeadlessDialog& operator=(const HeadlessDialog&) = delete;

    const DialogTemplate& Template() const override { return template_; }
    DialogBaseUnits BaseUnits() const override;

    void SetText(int id, const std::wstring& text) override;
    std::wstring GetText(int id) const override;
    void ShowControl(int id, bool visible) override;
    bool IsControlVisible(int id) const override;
    void EnableControl(int id, bool enabled) override;
    bool IsControlEnabled(int id) const override;
    void SetFocus(int id) override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    void ResetContent(int id) override;
    int AddString(int id, const std::wstring& text) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) const override;
    std::vector<std::wstring> GetItems(int id) const override;
    void ShowDropDown(int id, bool shown) override;
    void SetRange(int id, int low, int high) override;
    void SetPos(int id, int position) override;
    void SetMarquee(int id, bool on, unsigned intervalMs) override;
    ProgressState GetProgress(int id) const override;
    void SetImage(int id, std::shared_ptr<const Image> image) override;
    std::shared_ptr<const Image> GetImage(int id) const override;
    void SetControlFont(int id, int height, int weight) override;
    Rect GetControlRect(int id) const override;
    void MoveControl(int id, const Rect& pixels) override;
    int TextWidth(int id, const std::wstring& text) const override;

    void SetTitle(const std::wstring& title) override { title_ = title; }
    std::wstring GetTitle() const override { return title_; }
    void Show(bool visible) override { visible_ = visible; }
    bool IsVisible() const override { return visible_; }
    void Enable(bool enabled) override { enabled_ = enabled; }
    void Focus() override;
    void Move(const Rect& pixels) override { rect_ = pixels; }
    Rect GetRect() const override { return rect_; }
    void SetBackgroundColour(Colour colour) override { background_ = colour; }
    void AppendSystemMenuItem(unsigned command, const std::wstring& text) override;
    void RemoveSystemMenuItem(unsigned command) override;
    std::vector<SystemMenuItem> GetSystemMenuItems() const override { return systemMenu_; }
    void SetMinimizeBox(bool present) override { minimizeBox_ = present; }
    bool HasMinimizeBox() const override { return minimizeBox_; }
    void SetIcon(std::shared_ptr<const Image> icon) override { icon_ = std::move(icon); }

    // Handed out shared, so callers can keep posting after the window is gone; once Forget has
    // cleared it, the target drops those posts.
    std::shared_ptr<MessageTarget> Target() override { return target_; }
    void SetTimer(std::uintptr_t timerId, unsigned intervalMs) override;
    void KillTimer(std::uintptr_t timerId) override;
    void EndDialog(int result) override;

    std::unique_ptr<Dialog> CreateChild(const DialogTemplate& pageTemplate,
                                        DialogHandler& handler) override;

    // -- For the backend's loop and the driver
    DialogHandler& Handler() { return handler_; }
    HeadlessDialog* Parent() const { return parent_; }
    bool IsDestroyed() const { return destroyed_; }
    // Visible with every window it sits in, so the user can see and reach it.
    bool IsShown() const;
    bool IsEnabledWindow() const { return enabled_; }
    ControlState* Control(int id);
    const ControlState* Control(int id) const;
    // The control that has the focus in this window; 0 when none.
    int FocusedControl() const { return focusedControl_; }
    bool HasFocus() const { return focused_; }
    std::optional<Colour> BackgroundColour() const { return background_; }
    std::shared_ptr<const Image> Icon() const { return icon_; }
    // A mutable reference, so the caller can change due times and remove timers in place.
    std::map<std::uintptr_t, HeadlessTimer>& Timers() { return timers_; }
    std::optional<int> Result() const { return result_; }
    // The window goes, with the windows inside it: nothing reaches its handler any more.
    void Destroy();

private:
    HeadlessBackend& backend_;
    DialogTemplate template_;
    DialogHandler& handler_;
    HeadlessDialog* parent_;
    // Shared with queued entries, which keep it alive past this window; its Forget clears the
    // window pointer so that later posts are dropped.
    std::shared_ptr<MessageQueue::Target> target_;
    std::vector<ControlState> controls_;
    std::wstring title_;
    bool visible_ = false;
    bool enabled_ = true;
    bool focused_ = false;
    bool destroyed_ = false;
    bool minimizeBox_ = false;
    int focusedControl_ = 0;
    Rect rect_;
    // Empty until a colour is set, which tells "no colour chosen" apart from every colour value.
    std::optional<Colour> background_;
    std::vector<SystemMenuItem> systemMenu_;
    std::shared_ptr<const Image> icon_;
    // The map holds at most one timer per id, so reusing an id can never add a second timer.
    std::map<std::uintptr_t, HeadlessTimer> timers_;
    // Empty while no result is kept; the optional tells a result of 0 apart from having no result.
    std::optional<int> result_;
};

}  // namespace ui::headless
