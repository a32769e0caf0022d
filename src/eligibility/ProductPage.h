#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/CStaticFromImage.h"
#include "app/IPage.h"

class Package;

inline constexpr int kProductPictureId = 1023;
inline constexpr int kProductLinkId = 1042;
inline constexpr int kProductAcceptId = 1021;
inline constexpr int kProductDeclineId = 1022;
inline constexpr int kProductSkipAllId = 1048;

// The page of one partner offer that passed the rules: its picture, a disclaimer that names it
// and links to its privacy policy and licence, and Accept, Decline and Skip All. The page
// records the user's choice in the settings, reports a decline, and leaves what comes next to
// the wizard's offer flow.
class ProductPage : public IPage {
public:
    ProductPage(std::shared_ptr<LanguageManager> languageManager, std::shared_ptr<Package> package);

    // Template 105.
    static ui::DialogTemplate PageTemplate();

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;
    void OnNotify(int controlId, int code, const std::wstring& url) override;

    // Every time the page becomes current it counts as shown once more.
    void OnNavigateToPage() override;
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    // The texts of the language, with the offer filled into the disclaimer again: a language
    // chosen after the page was made must not show the disclaimer's markers.
    void Localize() override;
    std::wstring GetPageName() const override;
    // The disclaimer lies on the page's background colour; the band is the base's.
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

private:
    // Replaces the offer's markers in the disclaimer's current text.
    void FillInOffer();
    // Decline and Skip All: the same bookkeeping, reported as `button`.
    void Decline(ButtonType button);

    std::shared_ptr<Package> package;
    CStaticFromImage picture;
    // The colour behind the disclaimer, as the settings had it when the page was made.
    ui::Colour background;
    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
};
