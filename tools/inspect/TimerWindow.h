#pragma once

#include <cstdint>
#include <memory>

#include "ui/Backend.h"
#include "ui/Dialog.h"
#include "ui/DialogHandler.h"

namespace inspect {

// The timer the tool acts by, on the wizard's own thread with every backend.
inline constexpr std::uintptr_t kToolTimer = 1;
inline constexpr unsigned kToolTimerIntervalMs = 10;

// A window nobody sees whose handler gets kToolTimer every few milliseconds, for as long as the
// window lives.
std::unique_ptr<ui::Dialog> StartTimerWindow(ui::Backend& backend, ui::DialogHandler& handler);

}  // namespace inspect
