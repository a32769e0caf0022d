#pragma once

#include <memory>

#include "ui/Backend.h"
#include "ui/Dialog.h"
#include "ui/DialogHandler.h"

namespace testing_support {

// A top-level window of the wizard's size (350 x 260 dialog units), for a page under test to
// sit in as it sits in the wizard; shown unless asked not to be.
std::unique_ptr<ui::Dialog> MakeWizardFrame(ui::Backend& backend, ui::DialogHandler& handler,
                                            bool shown = true);

}  // namespace testing_support
