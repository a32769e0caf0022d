#pragma once

#include <memory>

#include "ui/Backend.h"

namespace ui::win32 {

// The backend of the Windows program: dialogs of the system's dialog manager, built from the
// templates in memory. Makes the process DPI-aware, registers the common controls, loads the
// rich edit control and starts GDI+, which stops when the backend and the last window and
// picture it made are gone. One per process, on the thread that runs the windows.
std::unique_ptr<Backend> MakeWin32Backend();

}  // namespace ui::win32
