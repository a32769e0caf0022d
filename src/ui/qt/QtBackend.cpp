#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <stdexcept>

#include "ui/qt/QtDialog.h"
#include "ui/qt/QtMessageBoxes.h"

namespace ui::qt {

namespace {

QtDialog& AsQtDialog(const Dialog& dialog) {
    return dynamic_cast<QtDialog&>(const_cast<Dialog&>(dialog));
}

class QtBackend final : public Backend {
public:
    QtBackend(int& argc, char** argv) {
        if (QCoreApplication::instance() == nullptr) {
            application_ = std::make_unique<QApplication>(argc, argv);
            // The modal loops decide when the program is done, not the last window.
            QGuiApplication::setQuitOnLastWindowClosed(false);
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            throw std::logic_error(
                "the Qt backend needs a QApplication, the program made a "
                "QCoreApplication");
        }
        boxes_ = std::make_shared<QtMessageBoxes>();
    }

    ~QtBackend() override {
        // The message boxes may outlive the backend in whoever holds them; they show no box
        // without it.
        boxes_->Detach();
        // Windows that a handler destroyed wait for the event loop, which may not run again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate,
                                         DialogHandler& handler) override {
        auto dialog = std::make_unique<QtDialog>(dialogTemplate, handler, nullptr);
        dialog->Initialize();
        return dialog;
    }

    int RunModal(Dialog& dialog) override { return AsQtDialog(dialog).RunModal(); }

    std::shared_ptr<MessageBoxes> GetMessageBoxes() override { return boxes_; }

    bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath,
                        std::string& error) override {
        QWidget* window = AsQtDialog(dialog).Widget();
        if (window == nullptr) {
            error = "the window is gone";
            return false;
        }
        // In device pixels: under a scale factor the picture is as sharp as the screen's.
        QPixmap picture = window->grab();
        if (picture.isNull()) {
            error = "the window drew nothing";
            return false;
        }
        // An open combo box list is a window of its own: drawn where it lies over this one.
        {
            QPainter painter(&picture);
            for (QWidget* popup : QApplication::topLevelWidgets()) {
                if (popup == window || !popup->isVisible() || popup->windowType() != Qt::Popup) {
                    continue;
                }
                painter.drawPixmap(window->mapFromGlobal(popup->geometry().topLeft()),
                                   popup->grab());
            }
        }
        if (!picture.save(QString::fromStdString(pngPath), "PNG")) {
            error = "cannot write " + pngPath;
            return false;
        }
        return true;
    }

    std::vector<std::string> FontProblems(const Dialog& dialog) override {
        return AsQtDialog(dialog).FontProblems();
    }

private:
    std::unique_ptr<QApplication> application_;
    std::shared_ptr<QtMessageBoxes> boxes_;
};

}  // namespace

std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv) {
    return std::make_unique<QtBackend>(argc, argv);
}

}  // namespace ui::qt

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer. Its own threads (the pool that converts and scales large
// images) hand memory over through futexes the sanitizer cannot see, so it would report races
// inside Qt that are none. Our code never relies on Qt's locking: data crosses threads only under
// std::mutex (QtMessageTarget), which the sanitizer checks.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}
#endif
