#include "ui/DialogTemplate.h"

#include <algorithm>

namespace ui {

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const ControlTemplate& c) { return c.id == controlId; });
    return found == controls.end() ? nullptr : &*found;
}

}  // namespace ui
