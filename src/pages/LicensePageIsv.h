#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/IPage.h"

// The page of the BT page sets that opens the run before the offers: a title, a license text
// in a read-only rich text box, a disclaimer that links to the product's terms and privacy
// page, Agree and Back.
class LicensePageIsv : public IPage {
public:
    explicit LicensePageIsv(std::shared_ptr<LanguageManager> languageManager);

    // Template 112.
    static ui::DialogTemplate PageTemplate();

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;
    void OnNotify(int controlId, int code, const std::wstring& url) override;

    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    // The texts of the language, with the product's addresses put into the disclaimer again: a
    // language chosen after the page was made must not leave links to the bare markers.
    void Localize() override;
    std::wstring GetPageName() const override;
    // The disclaimer lies on the page's background colour; the band is the base's.
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

private:
    void FillInAddresses();

    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    // The colour behind the disclaimer, as the settings had it when the page was made.
    ui::Colour background;
};

inline constexpr int kLicenseTitleId = 1019;
inline constexpr int kLicenseTextId = 1020;
inline constexpr int kLicenseEulaId = 1046;
inline constexpr int kLicenseDisclaimerId = 1047;
inline constexpr int kLicenseAgreeId = 1050;
inline constexpr int kLicenseBackId = 1051;
