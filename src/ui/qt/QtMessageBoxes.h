#pragma once

#include <QEvent>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ui/MessageBoxes.h"

namespace ui::qt {

// Message boxes as QMessageBox, owned by the application's active window: kMbOk gives an OK
// button, kMbOkCancel OK and Cancel (Escape: Cancel); the icon flags pick Qt's icons.
//
// Any thread may ask, as on the platform (the download worker reports an invalid folder): a box
// asked for on another thread is shown on the GUI thread, and the asking thread waits for the
// answer. The request and its answer cross threads under a std::mutex, never through Qt's own
// locking, which ThreadSanitizer cannot see.
class QtMessageBoxes final : public MessageBoxes {
public:
    // On the GUI thread.
    QtMessageBoxes();
    ~QtMessageBoxes() override;

    int Show(const std::wstring& text, const std::wstring& title, unsigned flags) override;

    // The GUI is going: what waits is answered as if the user closed the box, and later boxes
    // are not shown. On the GUI thread.
    void Detach();

private:
    struct Request;
    class Receiver;

    static int ShowOnGuiThread(const std::wstring& text, const std::wstring& title, unsigned flags);
    void ShowNextRequest();

    const std::thread::id guiThread_;
    const QEvent::Type eventType_;
    std::unique_ptr<Receiver> receiver_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool detached_ = false;
    std::deque<std::shared_ptr<Request>> requests_;
};

}  // namespace ui::qt
