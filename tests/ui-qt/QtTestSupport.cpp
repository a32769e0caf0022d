#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include "ui/qt/QtBackend.h"

namespace qttest {

namespace {

int argc = 1;
char programName[] = "test_ui_qt";
char* argv[] = {programName, nullptr};

std::unique_ptr<ui::Backend> backend;

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Offscreen whatever the desktop: no display needed, and the same fonts and DPI.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        backend = ui::qt::MakeQtBackend(argc, argv);
    }
    void TearDown() override { backend.reset(); }
};

}  // namespace

ui::Backend& Backend() {
    return *backend;
}

ui::qt::QtDialog& AsQt(ui::Dialog& dialog) {
    return dynamic_cast<ui::qt::QtDialog&>(dialog);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void ProcessEventsFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::shared_ptr<ui::Image> PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::make_shared<ui::Image>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<ui::Image> SolidPng(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return PngOf(image);
}

QImage Picture(ui::Dialog& dialog) {
    return AsQt(dialog).Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool AllPixels(const QImage& picture, const ui::Rect& rect, QColor colour) {
    const qreal ratio = picture.devicePixelRatio();
    for (int y = qRound(rect.y * ratio); y < qRound((rect.y + rect.height) * ratio); ++y) {
        for (int x = qRound(rect.x * ratio); x < qRound((rect.x + rect.width) * ratio); ++x) {
            if (picture.pixelColor(x, y) != colour) return false;
        }
    }
    return true;
}

void RecordingHandler::OnInitDialog(ui::Dialog& initialised) {
    dialog = &initialised;
    events.push_back("init");
    if (onInit) onInit(initialised);
}

void RecordingHandler::OnCommand(int controlId, unsigned code) {
    events.push_back("command " + std::to_string(controlId) + " " + std::to_string(code));
    if (onCommand) onCommand(controlId, code);
}

void RecordingHandler::OnNotify(int controlId, int code, const std::wstring& url) {
    events.push_back("notify " + std::to_string(controlId) + " " + std::to_string(code) + " " +
                     QString::fromStdWString(url).toStdString());
}

void RecordingHandler::OnTimer(std::uintptr_t timerId) {
    events.push_back("timer " + std::to_string(timerId));
    if (onTimer) onTimer(timerId);
}

void RecordingHandler::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    events.push_back("message " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                     std::to_string(lParam));
    if (onMessage) onMessage(message, wParam, lParam);
}

void RecordingHandler::OnSysCommand(unsigned command) {
    events.push_back("syscommand " + std::to_string(command));
}

ui::CloseAction RecordingHandler::OnClose() {
    events.push_back("close");
    return closeAction;
}

std::optional<ui::ControlColours> RecordingHandler::OnControlColour(int controlId) {
    events.push_back("colour " + std::to_string(controlId));
    return colours ? colours(controlId) : std::nullopt;
}

std::vector<std::string> RecordingHandler::Events(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0) matching.push_back(event);
    }
    return matching;
}

ui::DialogTemplate PopupWith(std::vector<ui::ControlTemplate> controls) {
    ui::DialogTemplate popup;
    popup.id = 500;
    popup.width = 200;
    popup.height = 120;
    popup.frame = ui::DialogFrame::Popup;
    popup.title = L"Test window";
    popup.controls = std::move(controls);
    return popup;
}

}  // namespace qttest

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new qttest::QtEnvironment);
    return RUN_ALL_TESTS();
}
