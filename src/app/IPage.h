#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ButtonType.h"
#include "localization/LanguageManager.h"
#include "ui/Colour.h"
#include "ui/Dialog.h"
#include "ui/DialogHandler.h"
#include "ui/DialogTemplate.h"

// The band along the bottom of every page, behind its buttons, painted in the accent colour.
inline constexpr int kAccentBandId = 1002;
// The etched line above it.
inline constexpr int kBandSeparatorId = 1009;

// The two controls of a page template that make its bottom band: the line, then the band.
std::vector<ui::ControlTemplate> BottomBandControls();

// The base of every wizard page: a child window made from the page's template inside the
// wizard's window. It is told when it becomes the current page, reports the user's decisions
// through its navigation callback and fatal problems through its error callback, names itself,
// and sets its texts again when the language changes. It is one of the language manager's pages
// from construction to destruction.
class IPage : public ui::DialogHandler, public Localizable {
public:
    IPage(std::shared_ptr<LanguageManager> languageManager, ui::DialogTemplate pageTemplate);
    ~IPage() override;
    IPage(const IPage&) = delete;
    IPage& operator=(const IPage&) = delete;

    // Makes the page's window, hidden, as a child of `parent`. False when it could not be made.
    bool Create(ui::Dialog& parent);
    // The page's window, also while it is being initialised; null before Create.
    ui::Dialog* Window() const { return window_ ? window_.get() : initialising_; }
    const ui::DialogTemplate& Template() const { return template_; }

    // -- The page's operations, in this order
    // Right after the wizard showed the page as its current page; may run more than once.
    virtual void OnNavigateToPage() = 0;
    virtual void SetNavigationCallback(NavigationCallback callback) = 0;
    virtual void SetErrorCallback(ErrorCallback callback) = 0;
    // Sets every localized control's text from the current language; a key without text leaves
    // the control as it is.
    void Localize() override;
    virtual std::wstring GetPageName() const = 0;
    // The accent band gets the accent colour behind transparent text; the rest the defaults.
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

    // Pages that override this call it first.
    void OnInitDialog(ui::Dialog& dialog) override;

protected:
    // The title font of the license and BT classic pages: the dialog's face, height 12, as
    // heavy as it goes.
    void UseTitleFont(int controlId);

    std::shared_ptr<LanguageManager> languageManager;
    // Control id and the key of its text.
    std::vector<std::pair<int, std::string>> localizedControls;
    ui::Colour accentColour;
    // Whether the template has the accent band.
    bool accentBand = false;

private:
    ui::DialogTemplate template_;
    // Set while the window is made, before Create returns, so that initialisation can use it.
    ui::Dialog* initialising_ = nullptr;
    std::unique_ptr<ui::Dialog> window_;
};
