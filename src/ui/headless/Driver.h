#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/headless/HeadlessBackend.h"

namespace ui::headless {

class HeadlessDialog;

// The user of headless windows, for tests and scripted runs. A control is addressed by its id
// among the windows the user can see now (a page that is hidden does not count), the way a
// person finds the button on the screen. Actions on a control the user cannot reach (hidden,
// disabled, absent) do nothing and return false. Every call may come from any thread: it runs
// on the windows' own thread.
class Driver {
public:
    explicit Driver(HeadlessBackend& backend) : backend_(backend) {}

    // -- What the user does
    // A button, check box, radio button or link button: toggles or checks as the control
    // does, then BN_CLICKED.
    bool Click(int controlId);
    // The combo box item with this text becomes the selection, then CBN_SELCHANGE.
    bool SelectComboItem(int controlId, const std::wstring& text);
    // Clicks the check box when it is not already as asked.
    bool SetCheck(int controlId, bool checked);
    // The link with this index in a link control's text (SysLink), or the URL in a rich text
    // (its text must contain it): NM_CLICK with the URL.
    bool ClickLink(int controlId, std::size_t linkIndex);
    bool ClickUrl(int controlId, const std::wstring& url);
    // The Enter key: clicks the default push button of the innermost shown window that has one.
    bool PressEnter();
    // The top-level window's close box (WM_CLOSE).
    bool Close();
    // A system menu item of the top-level window; Close goes as WM_CLOSE.
    bool ChooseSystemMenuItem(unsigned command);
    // The next message box shows and is answered with `answer` (kIdOk, kIdCancel).
    void AnswerNextMessageBox(int answer);

    // -- Waiting
    // Runs the windows' messages and timers until `condition` holds or `timeout` passes; on
    // another thread than the windows' it waits while their thread runs them.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Until a control with the id is reachable.
    bool WaitForControl(int controlId, std::chrono::milliseconds timeout);

    // -- What the user sees
    bool IsReachable(int controlId) const;
    bool IsVisible(int controlId) const;
    bool IsEnabled(int controlId) const;
    std::wstring Text(int controlId) const;
    bool IsChecked(int controlId) const;
    std::vector<std::wstring> Items(int controlId) const;
    int Selection(int controlId) const;
    ProgressState Progress(int controlId) const;
    std::shared_ptr<const Image> ImageOf(int controlId) const;
    std::wstring Title() const;
    std::vector<SystemMenuItem> SystemMenu() const;
    std::vector<ShownMessageBox> MessageBoxesShown() const;
    // The shown top-level window; null when none is shown.
    HeadlessDialog* TopWindow() const;
    // The shown window that holds a control with this id: the innermost page first.
    HeadlessDialog* WindowWith(int controlId) const;

private:
    template <typename Work>
    auto OnOwner(Work work) const {
        return backend_.Invoke(std::move(work));
    }
    bool Reachable(const HeadlessDialog* window, int controlId) const;

    HeadlessBackend& backend_;
};

}  // namespace ui::headless
