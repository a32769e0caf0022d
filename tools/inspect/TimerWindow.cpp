#include "TimerWindow.h"

namespace inspect {

std::unique_ptr<ui::Dialog> StartTimerWindow(ui::Backend& backend, ui::DialogHandler& handler) {
    ui::DialogTemplate hidden;
    hidden.frame = ui::DialogFrame::Popup;
    std::unique_ptr<ui::Dialog> window = backend.CreateDialog(hidden, handler);
    window->SetTimer(kToolTimer, kToolTimerIntervalMs);
    return window;
}

}  // namespace inspect
