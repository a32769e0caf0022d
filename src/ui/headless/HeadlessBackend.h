#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ui/Backend.h"
#include "ui/headless/MessageQueue.h"

namespace ui::headless {

class HeadlessDialog;

// A nominal dialog font: what a 10-point sans-serif face measures on a 96-DPI screen, so that
// headless windows have pixel rectangles of a plausible size.
inline constexpr DialogBaseUnits kNominalBaseUnits{7, 16};

// A message box as the headless user saw it.
struct ShownMessageBox {
    std::wstring text;
    std::wstring caption;
    unsigned flags = 0;
    int answer = 0;
};

// Message boxes without a screen: each takes the next answer a driver queued, and is recorded.
// A box nobody queued an answer for is answered as a user who presses Enter would: OK.
class HeadlessMessageBoxes : public MessageBoxes {
public:
    int Show(const std::wstring& text, const std::wstring& title, unsigned flags) override;
    void QueueAnswer(int answer);
    std::vector<ShownMessageBox> Shown() const;

private:
    mutable std::mutex lock_;
    std::deque<int> answers_;
    std::vector<ShownMessageBox> shown_;
};

// Dialogs in memory: the thread that creates the backend owns its windows and runs their
// messages, posted ones in posting order and timers when nothing is posted, as a window's
// thread does. Nothing is drawn.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(DialogBaseUnits baseUnits = kNominalBaseUnits);
    ~HeadlessBackend() override;

    std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate,
                                         DialogHandler& handler) override;
    // Runs the loop until the window ends; other threads drive it through Invoke.
    int RunModal(Dialog& dialog) override;
    std::shared_ptr<MessageBoxes> GetMessageBoxes() override { return messageBoxes_; }
    bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath,
                        std::string& error) override;
    std::vector<std::string> FontProblems(const Dialog& dialog) override;

    std::shared_ptr<HeadlessMessageBoxes> MessageBoxRecorder() { return messageBoxes_; }
    DialogBaseUnits BaseUnits() const { return baseUnits_; }

    // Handles one posted message, or else one due timer, waiting for either until `deadline`
    // (none: without limit). False when the deadline passed with nothing to do.
    bool Step(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Handles messages and timers until `condition` holds or `timeout` passed; whether it holds.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Handles whatever is due now.
    void Pump();

    // Runs `work` on the owning thread and returns its result: at once when called there,
    // otherwise when that thread's loop takes it.
    template <typename Work>
    auto Invoke(Work work) -> decltype(work()) {
        if (IsOwnerThread()) return work();
        auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
        auto result = task->get_future();
        MessageQueue::Entry entry;
        entry.work = [task] { (*task)(); };
        queue_->Put(std::move(entry));
        return result.get();
    }

    bool IsOwnerThread() const { return std::this_thread::get_id() == owner_; }

    // The live windows in the order they were made.
    const std::vector<HeadlessDialog*>& Dialogs() const { return dialogs_; }

    // For HeadlessDialog.
    std::shared_ptr<MessageQueue> Queue() { return queue_; }
    void Register(HeadlessDialog* dialog);
    void Unregister(HeadlessDialog* dialog);
    // WM_CLOSE as the window's close box sends it.
    void DeliverClose(HeadlessDialog& dialog);

private:
    void Dispatch(MessageQueue::Entry& entry);
    // The timer due first; null when no window has one.
    std::optional<std::chrono::steady_clock::time_point> NextTimerDue() const;
    // Fires the timer most overdue at `now`; false when none is.
    bool FireDueTimer(std::chrono::steady_clock::time_point now);

    DialogBaseUnits baseUnits_;
    std::thread::id owner_;
    std::shared_ptr<MessageQueue> queue_;
    std::shared_ptr<HeadlessMessageBoxes> messageBoxes_;
    std::vector<HeadlessDialog*> dialogs_;
};

}  // namespace ui::headless
