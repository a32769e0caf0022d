/*
 * Runs headless dialogs on one thread. A shared queue carries both posted window messages and work
 * that other threads hand over through Invoke. Step handles one queued entry, else fires one due
 * timer, else waits until the next timer or the deadline. RunModal, RunUntil and Pump are loops
 * over these steps. Windows register on creation and unregister on destruction, giving the list
 * that timer scans and Driver lookups walk. Message boxes take answers from a queue and are
 * recorded under a mutex, so other threads can feed and read them.
 */
#include "ui/headless/HeadlessBackend.h"

#include <algorithm>

#include "ui/Messages.h"
#include "ui/headless/HeadlessDialog.h"

namespace ui::headless {

int HeadlessMessageBoxes::Show(const std::wstring& text, const std::wstring& title,
                               unsigned flags) {
    const std::lock_guard<std::mutex> guard(lock_);
    // Queued answers go out in FIFO order, one per box: queuing kIdCancel then kIdOk answers the
    // next two boxes in that order. With none queued, a box gets kIdOk.
    int answer = kIdOk;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({text, title, flags, answer});
    return answer;
}

void HeadlessMessageBoxes::QueueAnswer(int answer) {
    const std::lock_guard<std::mutex> guard(lock_);
    answers_.push_back(answer);
}

std::vector<ShownMessageBox> HeadlessMessageBoxes::Shown() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return shown_;
}

// The constructing thread becomes the owner that IsOwnerThread compares against, so the backend
// has to be created on the thread that will run its loop.
HeadlessBackend::HeadlessBackend(DialogBaseUnits baseUnits)
    : baseUnits_(baseUnits),
      owner_(std::this_thread::get_id()),
      queue_(std::make_shared<MessageQueue>()),
      messageBoxes_(std::make_shared<HeadlessMessageBoxes>()) {}

HeadlessBackend::~HeadlessBackend() {
    // Work another thread still waits for runs here, so that thread is not left hanging.
    while (std::optional<MessageQueue::Entry> entry = queue_->TryTake()) {
        // Plain window messages left in the queue are dropped. Only work entries run, so every
        // future a waiting thread holds receives its value.
        if (entry->work) entry->work();
    }
}

std::unique_ptr<Dialog> HeadlessBackend::CreateDialog(const DialogTemplate& dialogTemplate,
                                                      DialogHandler& handler) {
    auto dialog = std::make_unique<HeadlessDialog>(*this, dialogTemplate, handler, nullptr);
    // OnInitDialog runs before the window is shown; RunModal is what shows it.
    dialog->Handler().OnInitDialog(*dialog);
    return dialog;
}

int HeadlessBackend::RunModal(Dialog& dialog) {
    auto& window = static_cast<HeadlessDialog&>(dialog);
    window.Show(true);
    while (!window.Result() && !window.IsDestroyed()) Step(std::nullopt);
    return window.Result().value_or(-1);
}

bool HeadlessBackend::SaveScreenshot(const Dialog&, const std::string&, std::string& error) {
    error = "the headless backend draws nothing";
    return false;
}

std::vector<std::string> HeadlessBackend::FontProblems(const Dialog&) {
    return {};
}

void HeadlessBackend::Register(HeadlessDialog* dialog) {
    dialogs_.push_back(dialog);
}

void HeadlessBackend::Unregister(HeadlessDialog* dialog) {
    dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
}

void HeadlessBackend::DeliverClose(HeadlessDialog& dialog) {
    if (dialog.IsDestroyed()) return;
    // Any other CloseAction leaves the window open.
    if (dialog.Handler().OnClose() == CloseAction::Close) dialog.EndDialog(kIdCancel);
}

void HeadlessBackend::Dispatch(MessageQueue::Entry& entry) {
    if (entry.work) {
        entry.work();
        return;
    }
    HeadlessDialog* dialog = entry.target->Dialog();
    if (dialog == nullptr) return;  // the window went after the message was posted
    switch (entry.message) {
        case kWmClose:
            DeliverClose(*dialog);
            break;
        case kWmCommand:
            // The low 16 bits of wParam carry the control id and the high 16 bits the notification
            // code. For example, 0x00030064 gives control 100 with code 3.
            dialog->Handler().OnCommand(static_cast<int>(entry.wParam & 0xFFFF),
                                        static_cast<unsigned>((entry.wParam >> 16) & 0xFFFF));
            break;
        case kWmTimer:
            dialog->Handler().OnTimer(entry.wParam);
            break;
        default:
            dialog->Handler().OnMessage(entry.message, entry.wParam, entry.lParam);
            break;
    }
}

std::optional<std::chrono::steady_clock::time_point> HeadlessBackend::NextTimerDue() const {
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const HeadlessDialog* dialog : dialogs_) {
        for (const auto& [id, timer] : const_cast<HeadlessDialog*>(dialog)->Timers()) {
            if (!next || timer.due < *next) next = timer.due;
        }
    }
    return next;
}

bool HeadlessBackend::FireDueTimer(std::chrono::steady_clock::time_point now) {
    HeadlessDialog* dueDialog = nullptr;
    std::uintptr_t dueId = 0;
    std::chrono::steady_clock::time_point dueAt{};
    for (HeadlessDialog* dialog : dialogs_) {
        for (const auto& [id, timer] : dialog->Timers()) {
            // The strict comparison keeps the first of equally due timers, in window creation
            // order and then map order.
            if (timer.due <= now && (dueDialog == nullptr || timer.due < dueAt)) {
                dueDialog = dialog;
                dueId = id;
                dueAt = timer.due;
            }
        }
    }
    if (dueDialog == nullptr) return false;
    // A late timer fires once, not once for every interval it missed.
    HeadlessTimer& timer = dueDialog->Timers()[dueId];
    // Reschedules from now, not from the missed due time: a 100 ms timer due at 1000 ms and fired
    // at 1350 ms is next due at about 1450 ms. Doing this before OnTimer lets the handler's
    // KillTimer or SetTimer for the same id take effect.
    timer.due = std::chrono::steady_clock::now() + timer.interval;
    dueDialog->Handler().OnTimer(dueId);
    return true;
}

bool HeadlessBackend::Step(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (std::optional<MessageQueue::Entry> entry = queue_->TryTake()) {
        Dispatch(*entry);
        return true;
    }
    // Posted entries always go before timers, so a timer fires only once the queue is empty.
    if (FireDueTimer(std::chrono::steady_clock::now())) return true;
    std::optional<std::chrono::steady_clock::time_point> wakeUp = NextTimerDue();
    // Waits until whichever comes first, the next timer or the deadline. With neither, Take gets
    // no limit.
    if (deadline && (!wakeUp || *deadline < *wakeUp)) wakeUp = deadline;
    if (std::optional<MessageQueue::Entry> entry = queue_->Take(wakeUp)) {
        Dispatch(*entry);
        return true;
    }
    // After a wait that brought no message, a timer that fell due meanwhile fires now.
    if (FireDueTimer(std::chrono::steady_clock::now())) return true;
    // True while time remains, so RunUntil keeps stepping.
    return !deadline || std::chrono::steady_clock::now() < *deadline;
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // Once the deadline passes, the condition is read one last time, so work done in the final
        // step still counts.
        if (!Step(deadline)) return condition();
    }
    return true;
}

void HeadlessBackend::Pump() {
    const auto start = std::chrono::steady_clock::now();
    while (std::optional<MessageQueue::Entry> entry = queue_->TryTake()) Dispatch(*entry);
    // Each timer due by now fires once; one that falls due meanwhile waits for the next turn.
    while (FireDueTimer(start)) {
    }
}

}  // namespace ui::headless
