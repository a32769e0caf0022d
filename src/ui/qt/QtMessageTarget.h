#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "ui/MessageTarget.h"

namespace ui::qt {

struct PostedMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// What a posted message's event calls on the window's thread.
class PostedMessageSink {
public:
    virtual void DeliverPostedMessage() = 0;

protected:
    ~PostedMessageSink() = default;
};

class QtMessageTarget;

// The object on the window's thread that posted messages wake: one event per message, in the
// order posted. The dialog sets `sink` and `target` and clears them before it goes.
class PostedMessageReceiver : public QObject {
public:
    PostedMessageSink* sink = nullptr;
    QtMessageTarget* target = nullptr;

protected:
    bool event(QEvent* event) override;
};

// A window's message queue as other threads see it. The messages wait here, under a mutex of
// our own, and each post sends the receiver an empty Qt event; the receiver takes one message
// per event. Qt's own locking is invisible to ThreadSanitizer, so every hand-over of data
// between threads goes through this mutex, and a post after Detach() is dropped.
class QtMessageTarget final : public MessageTarget {
public:
    // On the receiver's thread.
    explicit QtMessageTarget(PostedMessageReceiver& receiver, QEvent::Type eventType);

    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Whether `event` is one of the wake-ups this target posted. The poster allocated it, so it
    // is read under the same lock as the messages.
    bool IsWakeUp(const QEvent& event);
    // The oldest message; nothing once detached.
    std::optional<PostedMessage> Take();
    // Drops what is waiting and everything posted from now on. On the receiver's thread, before
    // the receiver goes.
    void Detach();

private:
    std::mutex mutex_;
    PostedMessageReceiver* receiver_;  // null once detached
    const QEvent::Type eventType_;
    std::deque<PostedMessage> queue_;
};

}  // namespace ui::qt
