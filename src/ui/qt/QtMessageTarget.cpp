#include "ui/qt/QtMessageTarget.h"

#include <QCoreApplication>

namespace ui::qt {

bool PostedMessageReceiver::event(QEvent* event) {
    if (target == nullptr || !target->IsWakeUp(*event)) return QObject::event(event);
    if (sink != nullptr) sink->DeliverPostedMessage();
    return true;
}

QtMessageTarget::QtMessageTarget(PostedMessageReceiver& receiver, QEvent::Type eventType)
    : receiver_(&receiver), eventType_(eventType) {}

void QtMessageTarget::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (receiver_ == nullptr) return;
    queue_.push_back({message, wParam, lParam});
    // Posting under the lock keeps the receiver alive while Qt queues the event: Detach() waits
    // for it, and Qt drops the events of an object it destroys.
    QCoreApplication::postEvent(receiver_, new QEvent(eventType_));
}

bool QtMessageTarget::IsWakeUp(const QEvent& event) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return event.type() == eventType_;
}

std::optional<PostedMessage> QtMessageTarget::Take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (receiver_ == nullptr || queue_.empty()) return std::nullopt;
    const PostedMessage message = queue_.front();
    queue_.pop_front();
    return message;
}

void QtMessageTarget::Detach() {
    const std::lock_guard<std::mutex> lock(mutex_);
    receiver_ = nullptr;
    queue_.clear();
}

}  // namespace ui::qt
