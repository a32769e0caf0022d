#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/MessageBoxes.h"

namespace ui {

// One toolkit's way of making dialogs real. A program picks its backend once, where it starts;
// everything else sees these operations only.
class Backend {
public:
    virtual ~Backend() = default;

    // A top-level window from `dialogTemplate`, hidden until it runs.
    virtual std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate,
                                                 DialogHandler& handler) = 0;
    // Shows the window and handles its messages until EndDialog or a close; returns the result.
    virtual int RunModal(Dialog& dialog) = 0;
    // Whether the read-only rich text control could be loaded; the wizard shows nothing
    // without it.
    virtual bool CanShowRichText() const { return true; }
    // Message boxes owned by the active window of this backend.
    virtual std::shared_ptr<MessageBoxes> GetMessageBoxes() = 0;

    // Writes what the window shows now, children included, to a PNG file. False, with the
    // reason in `error`, when the backend draws nothing or the file cannot be written.
    virtual bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath,
                                std::string& error) = 0;
    // Each text of the window's visible controls that its font cannot draw as it is: the font
    // the toolkit chose has no family of that name, or lacks a glyph of the text. A missing
    // glyph draws an empty box without any warning, so screenshot runs fail on these.
    virtual std::vector<std::string> FontProblems(const Dialog& dialog) = 0;
};

}  // namespace ui
