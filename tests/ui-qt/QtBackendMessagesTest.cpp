// Posted messages, timers, the modal loop and closing: what arrives on the window's thread,
// in which order, and what stops arriving once the window is gone.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "QtTestSupport.h"
#include "ui/MessageTarget.h"
#include "ui/Messages.h"

namespace {

using namespace std::chrono_literals;
using qttest::AsQt;
using qttest::Backend;
using qttest::PopupWith;
using qttest::RecordingHandler;
using qttest::WaitUntil;
using Events = std::vector<std::string>;

// The expected events print this value as 1027, so kWmUser is 1024 here.
constexpr unsigned kMessage = ui::kWmUser + 3;

ui::DialogTemplate SmallWindow() {
    // A single default button is enough for these tests; clicks on it are reported as id 15.
    return PopupWith({{15, ui::ControlKind::DefaultPushButton, {5, 5, 50, 14}, 0, L"Next"}});
}

TEST(QtBackendMessages, MessagesFromOtherThreadsArriveInPostingOrderOnTheWindowsThread) {
    constexpr int kThreads = 3;
    constexpr int kPerThread = 400;
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    const std::thread::id guiThread = std::this_thread::get_id();
    // One list per sender, indexed by the wParam of each message; at() throws on an unexpected
    // sender instead of writing out of range.
    std::vector<std::vector<std::intptr_t>> received(kThreads);
    bool allOnGuiThread = true;
    handler.onMessage = [&](unsigned, std::uintptr_t sender, std::intptr_t sequence) {
        allOnGuiThread = allOnGuiThread && std::this_thread::get_id() == guiThread;
        received.at(sender).push_back(sequence);
    };

    // The posting threads copy this shared handle and post through it, never touching the dialog
    // object itself.
    const std::shared_ptr<ui::MessageTarget> target = dialog->Target();
    std::vector<std::thread> posters;
    for (int sender = 0; sender < kThreads; ++sender) {
        posters.emplace_back([target, sender] {
            for (int sequence = 0; sequence < kPerThread; ++sequence) {
                // wParam carries the sender and lParam its sequence number, so order is checked
                // within each thread; the interleaving between threads is not checked.
                target->PostMessage(kMessage, static_cast<std::uintptr_t>(sender), sequence);
            }
        });
    }
    // Once the threads are joined, every post has been made; the wait then lasts until all 3 × 400
    // = 1200 messages have been handled.
    for (std::thread& poster : posters) poster.join();
    ASSERT_TRUE(WaitUntil([&] {
        return handler.Events("message").size() == static_cast<std::size_t>(kThreads * kPerThread);
    }));

    EXPECT_TRUE(allOnGuiThread);
    std::vector<std::intptr_t> inOrder(kPerThread);
    for (int i = 0; i < kPerThread; ++i) inOrder[i] = i;
    // Each sender's messages must come out as 0 to 399 in that order.
    for (int sender = 0; sender < kThreads; ++sender) EXPECT_EQ(received[sender], inOrder);
}

TEST(QtBackendMessages, AMessagePostedFromAHandlerQueuesBehindTheWaitingOnes) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    handler.onMessage = [&](unsigned, std::uintptr_t wParam, std::intptr_t) {
        // Posting from inside the delivery of message 1 queues 9 behind 2 and 3, which were
        // already waiting, so it is not run at once.
        if (wParam == 1) handler.dialog->PostMessage(kMessage, 9, 0);
    };

    dialog->PostMessage(kMessage, 1, 0);
    dialog->PostMessage(kMessage, 2, 0);
    dialog->PostMessage(kMessage, 3, 0);
    // Nothing arrives before the event loop runs.
    EXPECT_TRUE(handler.Events("message").empty());
    // The messages arrive only while WaitUntil keeps the event loop turning.
    ASSERT_TRUE(WaitUntil([&] { return handler.Events("message").size() == 4; }));

    EXPECT_EQ(handler.Events("message"), (Events{"message 1027 1 0", "message 1027 2 0",
                                                 "message 1027 3 0", "message 1027 9 0"}));
}

TEST(QtBackendMessages, WhatIsPostedToAGoneWindowIsDropped) {
    RecordingHandler handler;
    auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    const std::shared_ptr<ui::MessageTarget> target = dialog->Target();
    // Posted before the reset, so the test covers a message already waiting as well as those
    // posted afterwards.
    target->PostMessage(kMessage, 1, 0);  // waiting when the window goes

    // The target outlives the dialog. Posts from this thread and from another after this point
    // must be dropped, never handed to the handler.
    dialog.reset();
    target->PostMessage(kMessage, 2, 0);
    std::thread([target] {
        for (int i = 0; i < 100; ++i) target->PostMessage(kMessage, 3, i);
    }).join();
    qttest::ProcessEventsFor(50ms);

    EXPECT_TRUE(handler.Events("message").empty());
}

TEST(QtBackendMessages, PostingWhileTheWindowIsDestroyedIsSafe) {
    RecordingHandler handler;
    auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    const std::shared_ptr<ui::MessageTarget> target = dialog->Target();
    std::atomic<bool> stop{false};
    std::thread poster([target, &stop] {
        // The poster runs until stop is set or 20000 messages have been posted, so it is still
        // posting while the dialog is destroyed.
        for (std::intptr_t i = 0; !stop && i < 20000; ++i) target->PostMessage(kMessage, 0, i);
    });
    ASSERT_TRUE(WaitUntil([&] { return handler.Events("message").size() > 50; }));

    dialog.reset();
    // Snapshot taken right after the reset; any later delivery would raise the count.
    const std::size_t delivered = handler.Events("message").size();
    qttest::ProcessEventsFor(30ms);
    stop = true;
    poster.join();
    qttest::ProcessEventsFor(20ms);

    EXPECT_EQ(handler.Events("message").size(), delivered);
}

TEST(QtBackendMessages, AHandlerMayDestroyItsWindowWhileAnsweringAMessage) {
    RecordingHandler handler;
    std::unique_ptr<ui::Dialog> dialog = Backend().CreateDialog(SmallWindow(), handler);
    // The handler destroys the dialog from inside its own message; message 2, already queued, must
    // not arrive afterwards.
    handler.onMessage = [&](unsigned, std::uintptr_t, std::intptr_t) { dialog.reset(); };

    dialog->PostMessage(kMessage, 1, 0);
    dialog->PostMessage(kMessage, 2, 0);
    ASSERT_TRUE(WaitUntil([&] { return dialog == nullptr; }));
    qttest::ProcessEventsFor(30ms);

    EXPECT_EQ(handler.Events("message"), (Events{"message 1027 1 0"}));
}

TEST(QtBackendMessages, AHandlerMayDestroyItsWindowWhileAnsweringAClick) {
    RecordingHandler handler;
    std::unique_ptr<ui::Dialog> dialog = Backend().CreateDialog(SmallWindow(), handler);
    QPushButton* next = qttest::ControlOf<QPushButton>(*dialog, 15);
    handler.onCommand = [&](int, unsigned) { dialog.reset(); };

    // click() delivers the command synchronously, so the dialog is already gone by the time
    // click() returns.
    next->click();
    EXPECT_EQ(dialog, nullptr);
    qttest::ProcessEventsFor(20ms);
    EXPECT_EQ(handler.Events("command"), (Events{"command 15 0"}));
}

TEST(QtBackendMessages, TimersFireUntilKilledAndRestartWhenSetAgain) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    dialog->SetTimer(7, 15);
    dialog->SetTimer(8, 20);
    ASSERT_TRUE(WaitUntil([&] {
        // Waits for at least three ticks of the 15 ms timer and two of the 20 ms timer.
        return handler.Events("timer 7").size() >= 3 && handler.Events("timer 8").size() >= 2;
    }));
    dialog->KillTimer(7);
    const std::size_t afterKill = handler.Events("timer 7").size();
    qttest::ProcessEventsFor(100ms);
    // After KillTimer, timer 7's count must stay the same for 100 ms while timer 8 keeps ticking.
    EXPECT_EQ(handler.Events("timer 7").size(), afterKill);
    EXPECT_GT(handler.Events("timer 8").size(), 2u);

    dialog->KillTimer(8);
    // A killed id can be set again and starts anew, here with a 10 ms period.
    dialog->SetTimer(7, 10);
    ASSERT_TRUE(WaitUntil([&] { return handler.Events("timer 7").size() >= afterKill + 2; }));
    dialog->KillTimer(7);
    dialog->KillTimer(99);  // never set: nothing happens
}

TEST(QtBackendMessages, SettingATimerAgainRestartsItsPeriod) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    dialog->SetTimer(5, 500);
    // Set again and again before it is due: it never comes.
    for (int i = 0; i < 5; ++i) {
        // Each reset comes 100 ms into a 500 ms period, so no period ever completes: about 500 ms
        // pass with no tick, which only holds if SetTimer restarts the period.
        qttest::ProcessEventsFor(100ms);
        dialog->SetTimer(5, 500);
    }
    EXPECT_TRUE(handler.Events("timer").empty());
    // Left alone, the timer fires one period after the last SetTimer.
    ASSERT_TRUE(WaitUntil([&] { return !handler.Events("timer").empty(); }));
    dialog->KillTimer(5);
}

TEST(QtBackendMessages, AHandlerMayDestroyItsWindowFromATimer) {
    RecordingHandler handler;
    std::unique_ptr<ui::Dialog> dialog = Backend().CreateDialog(SmallWindow(), handler);
    handler.onTimer = [&](std::uintptr_t) { dialog.reset(); };

    dialog->SetTimer(1, 10);
    ASSERT_TRUE(WaitUntil([&] { return dialog == nullptr; }));
    qttest::ProcessEventsFor(50ms);
    // Exactly one tick: the timer does not outlive its dialog.
    EXPECT_EQ(handler.Events("timer"), (Events{"timer 1"}));
}

TEST(QtBackendMessages, TheModalLoopReturnsWhatEndDialogGave) {
    RecordingHandler handler;
    // The timer set during init fires inside RunModal, giving the handler a moment when the dialog
    // is shown and its modal loop is running.
    handler.onInit = [](ui::Dialog& dialog) { dialog.SetTimer(1, 20); };
    handler.onTimer = [&](std::uintptr_t) {
        EXPECT_TRUE(handler.dialog->IsVisible());
        handler.dialog->KillTimer(1);
        handler.dialog->EndDialog(42);
        handler.dialog->EndDialog(43);  // the first result stands
    };
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    // RunModal returns only after EndDialog and yields 42, not the 43 passed later.
    EXPECT_EQ(Backend().RunModal(*dialog), 42);
    EXPECT_FALSE(dialog->IsVisible());
}

TEST(QtBackendMessages, EndingTheDialogBeforeItRunsReturnsAtOnce) {
    RecordingHandler handler;
    handler.onInit = [](ui::Dialog& dialog) {
        // EndDialog is called before RunModal starts, so RunModal must return the stored result
        // without waiting.
        dialog.EndDialog(3);
        dialog.EndDialog(4);  // the first result stands
    };
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    EXPECT_EQ(Backend().RunModal(*dialog), 3);
    EXPECT_FALSE(dialog->IsVisible());
}

TEST(QtBackendMessages, ClosingTheWindowEndsTheModalLoopWithCancel) {
    RecordingHandler handler;
    handler.onInit = [](ui::Dialog& dialog) { dialog.SetTimer(1, 20); };
    handler.onTimer = [&](std::uintptr_t) {
        handler.dialog->KillTimer(1);
        // close() on the widget is the close box's path: it reaches the handler as "close", and
        // because the handler does not keep the window open, the loop ends with kIdCancel.
        AsQt(*handler.dialog).Widget()->close();
    };
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    EXPECT_EQ(Backend().RunModal(*dialog), ui::kIdCancel);
    EXPECT_EQ(handler.Events("close"), (Events{"close"}));
}

TEST(QtBackendMessages, AHandlerMayKeepTheWindowOpen) {
    RecordingHandler handler;
    handler.closeAction = ui::CloseAction::KeepOpen;
    int ticks = 0;
    handler.onInit = [](ui::Dialog& dialog) { dialog.SetTimer(1, 20); };
    handler.onTimer = [&](std::uintptr_t) {
        QWidget* window = AsQt(*handler.dialog).Widget();
        if (++ticks == 1) {
            // close() returns false because the handler refuses, and the loop carries on to the
            // next tick.
            EXPECT_FALSE(window->close());
        } else {
            EXPECT_TRUE(window->isVisible());
            handler.dialog->KillTimer(1);
            handler.dialog->EndDialog(ui::kIdOk);
        }
    };
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);

    EXPECT_EQ(Backend().RunModal(*dialog), ui::kIdOk);
    EXPECT_EQ(handler.Events("close"), (Events{"close"}));
}

TEST(QtBackendMessages, DestroyingTheWindowInsideItsModalLoopEndsTheLoop) {
    RecordingHandler handler;
    std::unique_ptr<ui::Dialog> dialog;
    handler.onInit = [](ui::Dialog& created) { created.SetTimer(1, 20); };
    handler.onTimer = [&](std::uintptr_t) { dialog.reset(); };
    // The only owner is reset from inside the timer, during RunModal, while RunModal still holds a
    // reference to the dialog.
    dialog = Backend().CreateDialog(SmallWindow(), handler);

    // Gone without EndDialog: the loop fails.
    EXPECT_EQ(Backend().RunModal(*dialog), -1);
    // The timer's reset ran, so the pointer is null.
    EXPECT_EQ(dialog, nullptr);
}

// Answers the message box that the window shows next with the button `answer`.
void AnswerNextMessageBox(QMessageBox::StandardButton answer, QString& seenText,
                          QMessageBox::Icon& seenIcon, QWidget*& seenParent) {
    // The box is modal and only appears once Show has entered its own loop, so a heap timer polls
    // every 10 ms from inside that loop.
    auto* poll = new QTimer;
    // The results are written through references; the caller's variables stay alive because Show
    // blocks until the click.
    QObject::connect(poll, &QTimer::timeout, poll, [=, &seenText, &seenIcon, &seenParent] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No modal box yet: try again on the next tick.
        if (box == nullptr) return;
        seenText = box->text();
        seenIcon = box->icon();
        seenParent = box->parentWidget();
        box->button(answer)->click();
        // deleteLater frees the timer after this slot returns to the event loop, and stops further
        // polls.
        poll->deleteLater();
    });
    poll->start(10);
}

TEST(QtBackendMessages, MessageBoxesAnswerOkOrCancel) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    dialog->Show(true);
    dialog->Focus();
    // The box's parent is expected to be this window, so the window has to be active first.
    ASSERT_TRUE(WaitUntil([&] { return AsQt(*dialog).Widget()->isActiveWindow(); }));
    const std::shared_ptr<ui::MessageBoxes> boxes = Backend().GetMessageBoxes();
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;

    AnswerNextMessageBox(QMessageBox::Cancel, text, icon, parent);
    EXPECT_EQ(boxes->Show(L"Close the setup? <b>now</b>", L"Tarnwick",
                          ui::kMbOkCancel | ui::kMbIconQuestion),
              ui::kIdCancel);
    // The markup comes back unchanged in text().
    EXPECT_EQ(text, "Close the setup? <b>now</b>");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(parent, AsQt(*dialog).Widget());

    AnswerNextMessageBox(QMessageBox::Ok, text, icon, parent);
    EXPECT_EQ(boxes->Show(L"Invalid path", L"Tarnwick", ui::kMbOk | ui::kMbIconError), ui::kIdOk);
    EXPECT_EQ(icon, QMessageBox::Critical);

    AnswerNextMessageBox(QMessageBox::Ok, text, icon, parent);
    EXPECT_EQ(boxes->Show(L"Careful", L"Tarnwick", ui::kMbOkCancel | ui::kMbIconWarning),
              ui::kIdOk);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtBackendMessages, AMessageBoxAskedForOnAnotherThreadIsShownOnTheGuiThread) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(SmallWindow(), handler);
    dialog->Show(true);
    dialog->Focus();
    ASSERT_TRUE(WaitUntil([&] { return AsQt(*dialog).Widget()->isActiveWindow(); }));
    const std::shared_ptr<ui::MessageBoxes> boxes = Backend().GetMessageBoxes();
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    AnswerNextMessageBox(QMessageBox::Cancel, text, icon, parent);

    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Show is called off the GUI thread and has to get the box shown on the GUI thread, where
        // the poll timer can answer it.
        answer = boxes->Show(L"Invalid path", L"", ui::kMbOkCancel);
        done = true;
    });
    // WaitUntil keeps the GUI event loop running; without that the box could not be shown, and the
    // worker would not return.
    const bool answered = WaitUntil([&] { return done.load(); });
    // Joined before the assertions, so the worker never outlives the locals it references.
    worker.join();

    ASSERT_TRUE(answered);
    EXPECT_EQ(answer, ui::kIdCancel);
    EXPECT_EQ(text, "Invalid path");
    EXPECT_EQ(parent, AsQt(*dialog).Widget());
}

}  // namespace
