#include "ui/qt/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Messages.h"
#include "ui/qt/QtConversions.h"

namespace ui::qt {

namespace {

constexpr unsigned kButtonsMask = 0xF;
constexpr unsigned kIconMask = 0xF0;

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & kIconMask) {
        case kMbIconError:
            return QMessageBox::Critical;
        case kMbIconQuestion:
            return QMessageBox::Question;
        case kMbIconWarning:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

bool HasCancel(unsigned flags) {
    return (flags & kButtonsMask) == kMbOkCancel;
}

// The answer of a box the user closed: Cancel where there is one.
int ClosedAnswer(unsigned flags) {
    return HasCancel(flags) ? kIdCancel : kIdOk;
}

}  // namespace

struct QtMessageBoxes::Request {
    std::wstring text;
    std::wstring title;
    unsigned flags = 0;
    bool answered = false;
    int answer = kIdOk;
};

// Wakes the GUI thread for each request of another thread.
class QtMessageBoxes::Receiver : public QObject {
public:
    Receiver(QtMessageBoxes& boxes, QEvent::Type eventType)
        : boxes_(boxes), eventType_(eventType) {}

protected:
    bool event(QEvent* event) override {
        // The asking thread allocated the event: read it under the lock it posted it under.
        bool request = false;
        {
            const std::lock_guard<std::mutex> lock(boxes_.mutex_);
            request = event->type() == eventType_;
        }
        if (!request) return QObject::event(event);
        boxes_.ShowNextRequest();
        return true;
    }

private:
    QtMessageBoxes& boxes_;
    const QEvent::Type eventType_;
};

QtMessageBoxes::QtMessageBoxes()
    : guiThread_(std::this_thread::get_id()),
      eventType_(static_cast<QEvent::Type>(QEvent::registerEventType())),
      receiver_(std::make_unique<Receiver>(*this, eventType_)) {}

QtMessageBoxes::~QtMessageBoxes() {
    Detach();
}

void QtMessageBoxes::Detach() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        detached_ = true;
        for (const std::shared_ptr<Request>& request : requests_) {
            request->answer = ClosedAnswer(request->flags);
            request->answered = true;
        }
        requests_.clear();
    }
    answered_.notify_all();
    receiver_.reset();
}

int QtMessageBoxes::Show(const std::wstring& text, const std::wstring& title, unsigned flags) {
    if (std::this_thread::get_id() == guiThread_) {
        if (detached_) return ClosedAnswer(flags);
        return ShowOnGuiThread(text, title, flags);
    }
    const auto request = std::make_shared<Request>();
    request->text = text;
    request->title = title;
    request->flags = flags;
    std::unique_lock<std::mutex> lock(mutex_);
    if (detached_) return ClosedAnswer(flags);
    requests_.push_back(request);
    // Under the lock, so Detach() cannot take the receiver away meanwhile.
    QCoreApplication::postEvent(receiver_.get(), new QEvent(eventType_));
    answered_.wait(lock, [&] { return request->answered; });
    return request->answer;
}

void QtMessageBoxes::ShowNextRequest() {
    std::shared_ptr<Request> request;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (requests_.empty()) return;
        request = requests_.front();
        requests_.pop_front();
    }
    const int answer = ShowOnGuiThread(request->text, request->title, request->flags);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        request->answer = answer;
        request->answered = true;
    }
    answered_.notify_all();
}

int QtMessageBoxes::ShowOnGuiThread(const std::wstring& text, const std::wstring& title,
                                    unsigned flags) {
    const bool okCancel = HasCancel(flags);
    QMessageBox box(IconOf(flags), ToQString(title), ToQString(text),
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    // The text is shown as written, whatever it looks like.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(okCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (flags & kMbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Cancel ? kIdCancel : kIdOk;
}

}  // namespace ui::qt
