#pragma once

#include <string>

#include "ui/Backend.h"

namespace gui {

// Shows one page of the wizard ("welcome-dlm", "welcome-isv", "error") in the wizard's window
// with the English texts of its page set, as a run reaches it, and writes its picture as
// KIND.png into `folder`. Returns the number of problems (an unknown kind, fonts, pictures).
int RenderWizardPage(ui::Backend& backend, const std::string& kind, const std::string& folder);

}  // namespace gui
