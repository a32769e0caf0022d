#pragma once

#include <memory>

#include "ui/Backend.h"

// The program around the wizard's window: it takes the windowing its entry point chose, shows
// the wizard once and cleans up after it. The wizard reads no command line.
class CTarnwickApp {
public:
    explicit CTarnwickApp(std::unique_ptr<ui::Backend> backend);
    ~CTarnwickApp();
    CTarnwickApp(const CTarnwickApp&) = delete;
    CTarnwickApp& operator=(const CTarnwickApp&) = delete;

    // Runs the wizard until it closes and returns the dialog's result. Without the rich text
    // control the pages cannot be drawn: nothing is shown, and the result is 0.
    int InitInstance();

private:
    std::unique_ptr<ui::Backend> backend_;
};
