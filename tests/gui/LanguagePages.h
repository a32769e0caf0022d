#pragma once

#include <string>

#include "ui/Backend.h"

namespace gui {

// Shows the language page of a page set ("dlm", "isv", "bt-dlm", "bt-isv") in the wizard's
// window and writes one picture per language of the set into `folder`, switching languages as
// the user's choice in the list does. Returns the number of problems (fonts, pictures).
int RenderLanguagePages(ui::Backend& backend, const std::string& set, const std::string& folder);

}  // namespace gui
