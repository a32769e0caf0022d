#pragma once

#include <memory>

#include "ui/Backend.h"

namespace ui::qt {

// The Qt 6 Widgets backend. It makes the QApplication when the program has none and keeps it
// for as long as the backend lives; `argc` and `argv` must outlive the backend, as Qt keeps
// them. Every window of the backend belongs to the thread that called this.
std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv);

}  // namespace ui::qt
