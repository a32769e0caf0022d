#pragma once

#include <memory>
#include <string>

#include "app/IPage.h"

// The first page: the user picks the wizard's language from a list and goes on with Next. A
// new choice switches every page's texts at once.
class LanguagePage : public IPage {
public:
    explicit LanguagePage(std::shared_ptr<LanguageManager> languageManager);

    // Template 9.
    static ui::DialogTemplate PageTemplate();

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;

    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    std::wstring GetPageName() const override;

protected:
    LanguagePage(std::shared_ptr<LanguageManager> languageManager, ui::DialogTemplate pageTemplate);

    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;

private:
    // Loads the language selected in the list, if any.
    void ApplySelection();
};

// The language page of the BT page set: a title and a longer text instead of the short one;
// the list stays hidden and the user's language (or the first) is taken.
class LanguagePageBT : public LanguagePage {
public:
    explicit LanguagePageBT(std::shared_ptr<LanguageManager> languageManager);

    // Template 10.
    static ui::DialogTemplate PageTemplate();

    std::wstring GetPageName() const override;
};

inline constexpr int kLanguageListId = 1000;
inline constexpr int kLanguageNextId = 1010;
