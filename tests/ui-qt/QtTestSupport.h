#pragma once

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Backend.h"
#include "ui/DialogHandler.h"
#include "ui/qt/QtDialog.h"

class QWidget;

namespace qttest {

// The one Qt backend of this test program, made before the first test (Qt allows one
// application per process) on the offscreen platform.
ui::Backend& Backend();

ui::qt::QtDialog& AsQt(ui::Dialog& dialog);

template <typename Widget>
Widget* ControlOf(ui::Dialog& dialog, int id) {
    return qobject_cast<Widget*>(AsQt(dialog).ControlWidget(id));
}

// Handles events until `done` holds or `timeout` passes; whether it holds.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Handles events for `duration`.
void ProcessEventsFor(std::chrono::milliseconds duration);

// A PNG file's bytes of `image`.
std::shared_ptr<ui::Image> PngOf(const QImage& image);
// A PNG of `width` × `height` pixels, all of `colour`.
std::shared_ptr<ui::Image> SolidPng(int width, int height, QColor colour);

// What the window shows now, in device pixels.
QImage Picture(ui::Dialog& dialog);
// Whether every pixel of `rect` (logical pixels of the window) has `colour`.
bool AllPixels(const QImage& picture, const ui::Rect& rect, QColor colour);

// Records each notification as a line ("command 1021 0", "notify 1042 -2 https://…",
// "timer 7", "message 1025 1 2", "close", "colour 1001") and lets a test act on them.
class RecordingHandler : public ui::DialogHandler {
public:
    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;
    void OnNotify(int controlId, int code, const std::wstring& url) override;
    void OnTimer(std::uintptr_t timerId) override;
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnSysCommand(unsigned command) override;
    ui::CloseAction OnClose() override;
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

    // Only the lines that start with `prefix`.
    std::vector<std::string> Events(const std::string& prefix = "") const;

    ui::Dialog* dialog = nullptr;
    std::vector<std::string> events;
    ui::CloseAction closeAction = ui::CloseAction::Close;
    std::function<void(ui::Dialog&)> onInit;
    std::function<void(int, unsigned)> onCommand;
    std::function<void(std::uintptr_t)> onTimer;
    std::function<void(unsigned, std::uintptr_t, std::intptr_t)> onMessage;
    std::function<std::optional<ui::ControlColours>(int)> colours;
};

// A popup template with the given controls, 200 × 120 dialog units.
ui::DialogTemplate PopupWith(std::vector<ui::ControlTemplate> controls);

}  // namespace qttest
