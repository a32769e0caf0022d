#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/IPage.h"

// The pages of the BT classic set share their frame: a title in a bold font, Next and, where
// the template has it, Back. The options pages keep the user's choices for the product's
// installer: their check boxes start checked and go into the settings' `btOptions` each time
// the page is left with Next (Back keeps nothing).
class BtClassicPage : public IPage {
public:
    // A check box of the page and the entry of `btOptions` it is stored in.
    struct StoredOption {
        int controlId;
        std::size_t entry;
    };

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;

    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    std::wstring GetPageName() const override { return pageName_; }
    // Link text lies on the page's background colour; the band is the base's.
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

protected:
    BtClassicPage(std::shared_ptr<LanguageManager> languageManager, ui::DialogTemplate pageTemplate,
                  std::wstring pageName, int titleId,
                  std::vector<std::pair<int, std::string>> textKeys,
                  std::vector<StoredOption> options);

private:
    std::wstring pageName_;
    int titleId_;
    std::vector<std::pair<int, std::string>> textKeys_;
    std::vector<StoredOption> options_;
    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    // The colour behind link text, as the settings had it when the page was made.
    ui::Colour background;
};

// A notice before the license: a title, a subtitle and a formatted text, Next and Back.
class WarningPageBTClassic : public BtClassicPage {
public:
    explicit WarningPageBTClassic(std::shared_ptr<LanguageManager> languageManager);
    // Template 113.
    static ui::DialogTemplate PageTemplate();
};

// Three installation options of the product (entries 0 to 2), and Next.
class OptionsPageBTClassic : public BtClassicPage {
public:
    explicit OptionsPageBTClassic(std::shared_ptr<LanguageManager> languageManager);
    // Template 114.
    static ui::DialogTemplate PageTemplate();
};

// Five configuration choices (entries 3 to 7) under two headings, Next and Back. The first is
// a bare check box with a two-line label beside it.
class ConfigurationsPageBTClassic : public BtClassicPage {
public:
    explicit ConfigurationsPageBTClassic(std::shared_ptr<LanguageManager> languageManager);
    // Template 115.
    static ui::DialogTemplate PageTemplate();
};

inline constexpr int kBtClassicNextId = 1010;
inline constexpr int kBtClassicBackId = 1051;
inline constexpr int kWarningTextId = 1054;
inline constexpr int kConfigurationsBareCheckId = 1069;
