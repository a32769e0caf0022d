#include "support/WizardFrame.h"

namespace testing_support {

std::unique_ptr<ui::Dialog> MakeWizardFrame(ui::Backend& backend, ui::DialogHandler& handler,
                                            bool shown) {
    ui::DialogTemplate frame;
    frame.width = 350;
    frame.height = 260;
    frame.frame = ui::DialogFrame::Popup;
    std::unique_ptr<ui::Dialog> window = backend.CreateDialog(frame, handler);
    if (shown) window->Show(true);
    return window;
}

}  // namespace testing_support
