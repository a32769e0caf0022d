#pragma once

#include <memory>
#include <string>

#include "app/CStaticFromImage.h"
#include "app/IPage.h"

// The page a failed run ends on: the title and text the failing page chose, the error picture
// and Close. The wizard keeps it outside the page sequence and can show it from any state.
class ErrorPage : public IPage {
public:
    explicit ErrorPage(std::shared_ptr<LanguageManager> languageManager);

    // Template 108.
    static ui::DialogTemplate PageTemplate();

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;

    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    // Nothing goes wrong past this page, so the callable is dropped.
    void SetErrorCallback(ErrorCallback callback) override { (void)callback; }
    std::wstring GetPageName() const override;

    // Keeps the texts the page shows; they reach its controls with the next RefreshControls
    // (and when its window is made).
    void SetErrorTexts(std::wstring newTitle, std::wstring newText);
    // Shows the kept title and text; an empty one empties its control.
    void RefreshControls();

    const std::wstring& Title() const { return title; }
    const std::wstring& Text() const { return text; }

private:
    std::wstring title;
    std::wstring text;
    NavigationCallback navigationCallback;
    CStaticFromImage imageControl;
};

inline constexpr int kErrorImageId = 1016;
inline constexpr int kErrorTitleId = 1036;
inline constexpr int kErrorTextId = 1037;
inline constexpr int kErrorCloseId = 1035;
