/*
 * Implements the headless user. Every method wraps its work in OnOwner so it runs on the backend's
 * owning thread. It finds the window through WindowWith or TopWindow and checks with Reachable
 * that the control could be touched. It then hands over to the toolkit's input functions or reads
 * the window's state. Lookups nested inside an OnOwner body run at once, because Invoke calls work
 * directly when it is already on the owning thread. Reads return an empty or default value when no
 * shown window holds the id.
 */
#include "ui/headless/Driver.h"

#include <thread>

#include "ui/Messages.h"
#include "ui/UserInput.h"
#include "ui/headless/HeadlessDialog.h"

namespace ui::headless {

// Windows are walked in creation order and the first shown one without a parent is returned. With
// two shown top-level windows, the older one wins.
HeadlessDialog* Driver::TopWindow() const {
    return OnOwner([this]() -> HeadlessDialog* {
        for (HeadlessDialog* dialog : backend_.Dialogs()) {
            if (dialog->Parent() == nullptr && dialog->IsShown()) return dialog;
        }
        return nullptr;
    });
}

HeadlessDialog* Driver::WindowWith(int controlId) const {
    return OnOwner([this, controlId]() -> HeadlessDialog* {
        HeadlessDialog* found = nullptr;
        // Keeps the last match, so a later-made shown window holding the same id replaces an
        // earlier one. With no shown match, null is returned.
        for (HeadlessDialog* dialog : backend_.Dialogs()) {
            const ControlState* control = dialog->Control(controlId);
            if (control == nullptr || !dialog->IsShown()) continue;
            // A page made after its parent lies on top of it.
            found = dialog;
        }
        return found;
    });
}

bool Driver::Reachable(const HeadlessDialog* window, int controlId) const {
    // A window that is not shown, or whose IsEnabledWindow is false, blocks every control in it,
    // whatever the control's own flags say.
    if (window == nullptr || !window->IsShown() || !window->IsEnabledWindow()) return false;
    const ControlState* control = window->Control(controlId);
    return control != nullptr && control->visible && control->enabled;
}

bool Driver::IsReachable(int controlId) const {
    // WindowWith's own OnOwner runs directly here, since this body already runs on the owning
    // thread.
    return OnOwner([&] { return Reachable(WindowWith(controlId), controlId); });
}

bool Driver::Click(int controlId) {
    return OnOwner([&] {
        HeadlessDialog* window = WindowWith(controlId);
        if (!Reachable(window, controlId)) return false;
        // The reachability check and the click happen in one trip to the owning thread, so no
        // queued message runs between them.
        return ClickControl(*window, window->Handler(), controlId);
    });
}

bool Driver::SelectComboItem(int controlId, const std::wstring& text) {
    return OnOwner([&] {
        HeadlessDialog* window = WindowWith(controlId);
        if (!Reachable(window, controlId)) return false;
        return ui::SelectComboItem(*window, window->Handler(), controlId, text);
    });
}

bool Driver::SetCheck(int controlId, bool checked) {
    // These three calls each go to the owning thread separately. When the check box is already as
    // asked, the result is true with no click, so the handler gets no BN_CLICKED.
    if (!IsReachable(controlId)) return false;
    if (IsChecked(controlId) == checked) return true;
    return Click(controlId);
}

bool Driver::ClickLink(int controlId, std::size_t linkIndex) {
    return OnOwner([&] {
        HeadlessDialog* window = WindowWith(controlId);
        if (!Reachable(window, controlId)) return false;
        return ui::ClickLink(*window, window->Handler(), controlId, linkIndex);
    });
}

bool Driver::ClickUrl(int controlId, const std::wstring& url) {
    return OnOwner([&] {
        HeadlessDialog* window = WindowWith(controlId);
        if (!Reachable(window, controlId)) return false;
        const ControlState& control = *window->Control(controlId);
        // Only rich text controls qualify. The URL must be non-empty and appear anywhere in the
        // control's text as a plain substring.
        if (control.source.kind != ControlKind::RichEdit || url.empty() ||
            control.text.find(url) == std::wstring::npos) {
            return false;
        }
        // Nothing in the control changes; only the handler hears NM_CLICK with the given URL.
        window->Handler().OnNotify(controlId, kNmClick, url);
        return true;
    });
}

bool Driver::PressEnter() {
    const int button = OnOwner([this] {
        int found = 0;
        // Scans every shown window in creation order and keeps the last reachable default push
        // button, so a page's default button wins over its parent's. `found` stays 0 when none is
        // reachable, and the press returns false.
        for (HeadlessDialog* dialog : backend_.Dialogs()) {
            if (!dialog->IsShown()) continue;
            for (const ControlTemplate& control : dialog->Template().controls) {
                if (control.kind == ControlKind::DefaultPushButton &&
                    Reachable(dialog, control.id)) {
                    found = control.id;
                }
            }
        }
        return found;
    });
    // Click looks the window up again through WindowWith, in a second trip to the owning thread.
    return button != 0 && Click(button);
}

bool Driver::Close() {
    return OnOwner([&] {
        HeadlessDialog* window = TopWindow();
        if (window == nullptr) return false;
        // A top-level window whose Close item was removed from its system menu cannot be closed
        // this way. False is returned before the handler hears anything.
        if (!HasSystemMenuItem(*window, kScClose)) return false;
        // The handler's OnClose decides; only CloseAction::Close ends the window, with kIdCancel.
        backend_.DeliverClose(*window);
        return true;
    });
}

bool Driver::ChooseSystemMenuItem(unsigned command) {
    // Close goes through Close() so it meets the same OnClose decision as the close box, instead
    // of reaching OnSysCommand.
    if (command == kScClose) return Close();
    return OnOwner([&] {
        HeadlessDialog* window = TopWindow();
        if (window == nullptr) return false;
        if (!HasSystemMenuItem(*window, command)) return false;
        window->Handler().OnSysCommand(command);
        return true;
    });
}

void Driver::AnswerNextMessageBox(int answer) {
    // This call skips OnOwner: the recorder guards its answers with its own mutex, so any thread
    // may queue one.
    backend_.MessageBoxRecorder()->QueueAnswer(answer);
}

bool Driver::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // On the owning thread the loop itself has to run here, or no message or timer would be
    // handled while waiting.
    if (backend_.IsOwnerThread()) return backend_.RunUntil(condition, timeout);
    // Another thread runs the loop; this one only looks, now and then.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Here `condition` runs on the calling thread and is read at least once, even with a zero
    // timeout. A 100 ms timeout gives roughly 20 checks, 5 ms apart.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool Driver::WaitForControl(int controlId, std::chrono::milliseconds timeout) {
    // From another thread, each poll posts an IsReachable lookup to the owning thread, so that
    // thread's loop must be running for the poll to return.
    return RunUntil([&] { return IsReachable(controlId); }, timeout);
}

bool Driver::IsVisible(int controlId) const {
    return OnOwner([&] {
        return WindowWith(controlId) != nullptr &&
               WindowWith(controlId)->IsControlVisible(controlId);
    });
}

bool Driver::IsEnabled(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window != nullptr && window->IsControlEnabled(controlId);
    });
}

std::wstring Driver::Text(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window ? window->GetText(controlId) : std::wstring();
    });
}

bool Driver::IsChecked(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window != nullptr && window->GetCheck(controlId);
    });
}

std::vector<std::wstring> Driver::Items(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window ? window->GetItems(controlId) : std::vector<std::wstring>();
    });
}

int Driver::Selection(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        // A missing window or control reads as -1, the same as a combo box with no selection.
        return window ? window->GetCurSel(controlId) : -1;
    });
}

ProgressState Driver::Progress(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window ? window->GetProgress(controlId) : ProgressState{};
    });
}

std::shared_ptr<const Image> Driver::ImageOf(int controlId) const {
    return OnOwner([&] {
        const HeadlessDialog* window = WindowWith(controlId);
        return window ? window->GetImage(controlId) : nullptr;
    });
}

std::wstring Driver::Title() const {
    return OnOwner([&] {
        const HeadlessDialog* window = TopWindow();
        return window ? window->GetTitle() : std::wstring();
    });
}

std::vector<SystemMenuItem> Driver::SystemMenu() const {
    return OnOwner([&] {
        const HeadlessDialog* window = TopWindow();
        return window ? window->GetSystemMenuItems() : std::vector<SystemMenuItem>();
    });
}

std::vector<ShownMessageBox> Driver::MessageBoxesShown() const {
    // Returns a copy taken under the recorder's lock, so it can be read from any thread while
    // boxes are still being shown.
    return backend_.MessageBoxRecorder()->Shown();
}

}  // namespace ui::headless
