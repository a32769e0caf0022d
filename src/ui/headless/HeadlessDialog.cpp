/*
 * Keeps a dialog's whole state in memory. That covers each control's text, flags, items, progress,
 * image, font and pixel rectangle, plus the window's visibility, focus, timers, system menu and
 * result. The constructor copies the template into control states and registers the window with
 * the backend, whose list the focus, destroy and timer code walks. Every control accessor goes
 * through Control(id), which returns null once the window is destroyed, so after Destroy setters
 * do nothing and getters return defaults. Whether a window counts as shown follows its parent
 * chain, and destroying a window destroys its pages.
 */
#include "ui/headless/HeadlessDialog.h"

#include <algorithm>

#include "ui/Messages.h"
#include "ui/headless/HeadlessBackend.h"

namespace ui::headless {

namespace {

// What a popup dialog's system menu holds before the program changes it (restoring, sizing and
// maximising do not apply to a dialog of fixed size).
std::vector<SystemMenuItem> DefaultSystemMenu(DialogFrame frame) {
    // Only popup frames get a system menu. A page gets none, so HasSystemMenuItem is false for it
    // and AppendSystemMenuItem ignores it.
    if (frame != DialogFrame::Popup) return {};
    return {{0xF010, L"Move"}, {0xF020, L"Minimize"}, {kScClose, L"Close"}};
}

}  // namespace

HeadlessDialog::HeadlessDialog(HeadlessBackend& backend, const DialogTemplate& dialogTemplate,
                               DialogHandler& handler, HeadlessDialog* parent)
    : backend_(backend),
      template_(dialogTemplate),
      handler_(handler),
      parent_(parent),
      target_(std::make_shared<MessageQueue::Target>(backend.Queue(), this)),
      title_(dialogTemplate.title),
      minimizeBox_(dialogTemplate.frame == DialogFrame::Popup),
      systemMenu_(DefaultSystemMenu(dialogTemplate.frame)) {
    const DialogBaseUnits units = backend.BaseUnits();
    // The template size is in dialog units; mapping through the backend's base units gives pixels,
    // and the window sits at the origin.
    const Rect size = MapDialogRect({0, 0, dialogTemplate.width, dialogTemplate.height}, units);
    rect_ = {0, 0, size.width, size.height};
    controls_.reserve(dialogTemplate.controls.size());
    for (const ControlTemplate& control : dialogTemplate.controls) {
        ControlState state;
        state.source = control;
        state.text = control.text;
        // A control starts hidden or disabled when its template style carries the matching bit.
        state.visible = (control.style & kStyleHidden) == 0;
        state.enabled = (control.style & kStyleDisabled) == 0;
        state.rect = MapDialogRect(control.rect, units);
        controls_.push_back(std::move(state));
    }
    // Registration comes after the state is built. The backend's list keeps creation order, which
    // TopWindow, WindowWith and PressEnter depend on.
    backend_.Register(this);
}

HeadlessDialog::~HeadlessDialog() {
    // Destroy runs before Unregister so this window's pages are found and destroyed while the list
    // still holds them.
    Destroy();
    backend_.Unregister(this);
}

void HeadlessDialog::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    // Forgetting the target makes messages already queued for this window find no dialog, so
    // Dispatch drops them.
    target_->Forget();
    timers_.clear();
    for (HeadlessDialog* other : backend_.Dialogs()) {
        // Each child's Destroy repeats this scan, so grandchildren go too. A child already
        // destroyed returns at once.
        if (other->parent_ == this) other->Destroy();
    }
}

DialogBaseUnits HeadlessDialog::BaseUnits() const {
    return backend_.BaseUnits();
}

ControlState* HeadlessDialog::Control(int id) {
    if (destroyed_) return nullptr;
    // Linear search for the first control with the id; with duplicate ids in a template, only the
    // first can be reached.
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [&](const ControlState& c) { return c.source.id == id; });
    return found == controls_.end() ? nullptr : &*found;
}

const ControlState* HeadlessDialog::Control(int id) const {
    // Shares the mutable lookup and hands out only a const pointer.
    return const_cast<HeadlessDialog*>(this)->Control(id);
}

void HeadlessDialog::SetText(int id, const std::wstring& text) {
    if (ControlState* control = Control(id)) control->text = text;
}

std::wstring HeadlessDialog::GetText(int id) const {
    const ControlState* control = Control(id);
    if (control == nullptr) return std::wstring();
    // A drop-down list shows, and reads as, the item selected in it.
    if (control->source.kind == ControlKind::ComboBox) {
        // With items {"Red", "Blue"} and selection 1, the text reads "Blue". A selection of -1 or
        // past the end reads empty.
        const bool selected =
            control->selection >= 0 && control->selection < static_cast<int>(control->items.size());
        return selected ? control->items[static_cast<std::size_t>(control->selection)]
                        : std::wstring();
    }
    return control->text;
}

void HeadlessDialog::ShowControl(int id, bool visible) {
    if (ControlState* control = Control(id)) control->visible = visible;
}

bool HeadlessDialog::IsControlVisible(int id) const {
    const ControlState* control = Control(id);
    return control && control->visible;
}

void HeadlessDialog::EnableControl(int id, bool enabled) {
    if (ControlState* control = Control(id)) control->enabled = enabled;
}

bool HeadlessDialog::IsControlEnabled(int id) const {
    const ControlState* control = Control(id);
    return control && control->enabled;
}

void HeadlessDialog::SetFocus(int id) {
    // Focus moves only to a control this live window has.
    if (Control(id) == nullptr) return;
    Focus();
    focusedControl_ = id;
}

void HeadlessDialog::Focus() {
    if (destroyed_) return;
    // Clears the flag on every registered window first, so after this call only this window is
    // marked focused.
    for (HeadlessDialog* other : backend_.Dialogs()) other->focused_ = false;
    focused_ = true;
}

void HeadlessDialog::SetCheck(int id, bool checked) {
    if (ControlState* control = Control(id)) control->checked = checked;
}

bool HeadlessDialog::GetCheck(int id) const {
    const ControlState* control = Control(id);
    return control && control->checked;
}

void HeadlessDialog::ResetContent(int id) {
    if (ControlState* control = Control(id)) {
        control->items.clear();
        // The selection is cleared with the items, since it would otherwise point past the empty
        // list.
        control->selection = -1;
    }
}

int HeadlessDialog::AddString(int id, const std::wstring& text) {
    ControlState* control = Control(id);
    if (control == nullptr) return -1;
    control->items.push_back(text);
    // Returns the new item's zero-based index, for example 0 for the first string added. Returns
    // -1 when the control is missing.
    return static_cast<int>(control->items.size()) - 1;
}

void HeadlessDialog::SetCurSel(int id, int index) {
    ControlState* control = Control(id);
    if (control == nullptr) return;
    // An index outside the list clears the selection, as the combo box does.
    const bool inside = index >= 0 && index < static_cast<int>(control->items.size());
    // With three items, index 3 or -2 leaves the selection at -1.
    control->selection = inside ? index : -1;
}

int HeadlessDialog::GetCurSel(int id) const {
    const ControlState* control = Control(id);
    return control ? control->selection : -1;
}

std::vector<std::wstring> HeadlessDialog::GetItems(int id) const {
    const ControlState* control = Control(id);
    return control ? control->items : std::vector<std::wstring>();
}

void HeadlessDialog::ShowDropDown(int id, bool shown) {
    ControlState* control = Control(id);
    // Only combo boxes take the dropped-down flag; other kinds ignore the call.
    if (control != nullptr && control->source.kind == ControlKind::ComboBox) {
        control->droppedDown = shown;
    }
}

void HeadlessDialog::SetRange(int id, int low, int high) {
    if (ControlState* control = Control(id)) {
        control->progress.low = low;
        control->progress.high = high;
        // The upper bound never falls below low, as std::clamp requires. With range 0..100,
        // position 150 becomes 100; with a reversed range 10..5, the position is pinned at 10.
        control->progress.position =
            std::clamp(control->progress.position, low, std::max(low, high));
    }
}

void HeadlessDialog::SetPos(int id, int position) {
    if (ControlState* control = Control(id)) {
        const ProgressState& range = control->progress;
        // Same clamp as SetRange, against the stored range.
        control->progress.position =
            std::clamp(position, range.low, std::max(range.low, range.high));
    }
}

void HeadlessDialog::SetMarquee(int id, bool on, unsigned intervalMs) {
    if (ControlState* control = Control(id)) {
        control->progress.marquee = on;
        // The interval is kept only while the marquee runs; turning the marquee off stores 0.
        control->marqueeIntervalMs = on ? intervalMs : 0;
    }
}

ProgressState HeadlessDialog::GetProgress(int id) const {
    const ControlState* control = Control(id);
    return control ? control->progress : ProgressState{};
}

void HeadlessDialog::SetImage(int id, std::shared_ptr<const Image> image) {
    if (ControlState* control = Control(id)) control->image = std::move(image);
}

std::shared_ptr<const Image> HeadlessDialog::GetImage(int id) const {
    const ControlState* control = Control(id);
    return control ? control->image : nullptr;
}

void HeadlessDialog::SetControlFont(int id, int height, int weight) {
    if (ControlState* control = Control(id)) {
        control->fontHeight = height;
        control->fontWeight = weight;
    }
}

Rect HeadlessDialog::GetControlRect(int id) const {
    const ControlState* control = Control(id);
    return control ? control->rect : Rect{};
}

void HeadlessDialog::MoveControl(int id, const Rect& pixels) {
    if (ControlState* control = Control(id)) control->rect = pixels;
}

int HeadlessDialog::TextWidth(int id, const std::wstring& text) const {
    // With an x base unit of 7, "Cancel" measures 6 × 7 = 42 pixels, whatever font the control
    // has.
    if (Control(id) == nullptr) return 0;
    // Every character as wide as the nominal font's average one.
    return static_cast<int>(text.size()) * BaseUnits().x;
}

void HeadlessDialog::AppendSystemMenuItem(unsigned command, const std::wstring& text) {
    // Windows of other frames have no system menu, so the call is ignored.
    if (template_.frame == DialogFrame::Popup) systemMenu_.push_back({command, text});
}

void HeadlessDialog::RemoveSystemMenuItem(unsigned command) {
    // The platform removes the first item with the command.
    const auto found =
        std::find_if(systemMenu_.begin(), systemMenu_.end(),
                     [&](const SystemMenuItem& item) { return item.command == command; });
    // Only the first match goes; later items with the same command stay.
    if (found != systemMenu_.end()) systemMenu_.erase(found);
}

void HeadlessDialog::SetTimer(std::uintptr_t timerId, unsigned intervalMs) {
    if (destroyed_) return;
    const std::chrono::milliseconds interval(intervalMs);
    // Setting an id that already runs replaces its interval and restarts the countdown from now.
    // An interval of 0 makes it due at once, and a destroyed window takes no timers.
    timers_[timerId] = {interval, std::chrono::steady_clock::now() + interval};
}

void HeadlessDialog::KillTimer(std::uintptr_t timerId) {
    // Killing an unknown id does nothing.
    timers_.erase(timerId);
}

void HeadlessDialog::EndDialog(int result) {
    // Only the first result counts; later calls, and calls after destruction, change nothing.
    if (destroyed_ || result_) return;
    result_ = result;
    // The window is hidden but not destroyed. It stays registered and its controls stay readable,
    // but IsShown turns false and RunModal's loop ends on the stored result.
    visible_ = false;
}

std::unique_ptr<Dialog> HeadlessDialog::CreateChild(const DialogTemplate& pageTemplate,
                                                    DialogHandler& handler) {
    auto child = std::make_unique<HeadlessDialog>(backend_, pageTemplate, handler, this);
    // The page gets this window as its parent, and its handler's OnInitDialog runs before the
    // caller receives it.
    child->Handler().OnInitDialog(*child);
    return child;
}

bool HeadlessDialog::IsShown() const {
    // Walks up the parent chain. A page counts as shown only when it and every ancestor are
    // visible and not destroyed, so hiding a dialog also hides its pages.
    for (const HeadlessDialog* window = this; window != nullptr; window = window->parent_) {
        if (window->destroyed_ || !window->visible_) return false;
    }
    return true;
}

}  // namespace ui::headless
