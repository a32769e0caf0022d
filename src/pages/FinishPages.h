#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CStaticFromImage.h"
#include "app/IPage.h"

inline constexpr int kFinishImageId = 1016;
inline constexpr int kFinishTitleId = 1030;
inline constexpr int kFinishTextId = 1033;
inline constexpr int kFinishLaunchRadioId = 1031;
inline constexpr int kFinishOpenFolderRadioId = 1034;
inline constexpr int kFinishLaunchCheckId = 1044;
inline constexpr int kFinishButtonId = 1028;

// What the two finish pages share: the picture, the texts, Finish, and a wizard window that
// can no longer be minimized once the run is over.
class FinishPage : public IPage {
public:
    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;
    // Takes the minimize box off the wizard's window.
    void OnNavigateToPage() override;
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }

    // The wizard's window, whose frame the page changes; set by the wizard when it makes the
    // page.
    void SetMainWindow(ui::Dialog* window) { mainWindow_ = window; }

protected:
    // The page's own choices: their controls with the keys of their texts, and the one checked
    // when the page starts.
    FinishPage(std::shared_ptr<LanguageManager> languageManager, ui::DialogTemplate pageTemplate,
               std::vector<std::pair<int, std::string>> choiceTexts, int checkedAtStart);

    // Finish: what the user chose to have started, before the wizard ends.
    virtual void StartChosen() = 0;

    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    CStaticFromImage imageControl;

private:
    ui::Dialog* mainWindow_ = nullptr;
    std::vector<std::pair<int, std::string>> choiceTexts_;
    int checkedAtStart_;
};

// The download manager's last page: the product can be started, or shown in its folder.
class FinishPageDlm : public FinishPage {
public:
    explicit FinishPageDlm(std::shared_ptr<LanguageManager> languageManager);

    // Template 111.
    static ui::DialogTemplate PageTemplate();

    std::wstring GetPageName() const override;

protected:
    void StartChosen() override;
};

// The installer's last page: the installed product can be started.
class FinishPageIsv : public FinishPage {
public:
    explicit FinishPageIsv(std::shared_ptr<LanguageManager> languageManager);

    // Template 107.
    static ui::DialogTemplate PageTemplate();

    std::wstring GetPageName() const override;

protected:
    void StartChosen() override;
};

// The parameters that have the file manager open the folder of `path` with the file selected.
std::wstring SelectInFolderParameters(const std::wstring& path);
