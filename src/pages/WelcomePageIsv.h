#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/CStaticFromImage.h"
#include "app/IPage.h"

// The page that greets the user before the offers: the product's name, up to three links
// (the product's privacy page and terms, the privacy page of the wizard's maker) and Next. It
// serves both page sets: the download manager shows the product's own icon and calls its terms
// a terms-of-service link, the installer shows the wizard's picture and a licence link.
class WelcomePageIsv : public IPage {
public:
    explicit WelcomePageIsv(std::shared_ptr<LanguageManager> languageManager);

    // Template 104.
    static ui::DialogTemplate PageTemplate();

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;

    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    // Sets the texts, then fits each link to its new text.
    void Localize() override;
    std::wstring GetPageName() const override;

private:
    struct Link {
        int controlId;
        // The page that opens when the link is clicked; the link is hidden when there is none.
        std::wstring target;
    };

    void FitLinksToText();

    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    CStaticFromImage imageControl;
    std::array<Link, 3> links;
};

inline constexpr int kWelcomeImageId = 1016;
inline constexpr int kWelcomeTitleId = 1017;
inline constexpr int kWelcomeProductTitleId = 1008;
inline constexpr int kWelcomeTextId = 1018;
inline constexpr int kWelcomePrivacyLinkId = 1039;
inline constexpr int kWelcomeTermsLinkId = 1040;
inline constexpr int kWelcomeSdkLinkId = 1041;
inline constexpr int kWelcomeNextId = 1010;
