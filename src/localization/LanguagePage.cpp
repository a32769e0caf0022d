#include "localization/LanguagePage.h"

#include <vector>

#include "app/PageNames.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

constexpr int kSplashTextId = 1011;
constexpr int kSplashTitleBtId = 1013;
constexpr int kSplashTextBtId = 1012;

ui::DialogTemplate LanguageTemplate(std::uint16_t id, std::vector<ui::ControlTemplate> texts) {
    ui::DialogTemplate page;
    page.id = id;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {kLanguageListId,
         ControlKind::ComboBox,
         {111, 90, 115, 30},
         ui::kStyleVerticalScroll | ui::kStyleTabStop,
         L""},
    };
    page.controls.insert(page.controls.end(), texts.begin(), texts.end());
    const std::vector<ui::ControlTemplate> band = {
        {1009, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        // Next is the default button, so Enter presses it.
        {kLanguageNextId,
         ControlKind::DefaultPushButton,
         {260, 203, 71, 22},
         ui::kStyleTabStop,
         L"NEXT placeholder"},
    };
    page.controls.insert(page.controls.end(), band.begin(), band.end());
    return page;
}

}  // namespace

ui::DialogTemplate LanguagePage::PageTemplate() {
    return LanguageTemplate(9, {{kSplashTextId,
                                 ControlKind::Static,
                                 {28, 33, 280, 52},
                                 ui::kStyleCentre,
                                 L"SPLASH_TEXT placeholder"}});
}

ui::DialogTemplate LanguagePageBT::PageTemplate() {
    return LanguageTemplate(10, {{kSplashTitleBtId,
                                  ControlKind::Static,
                                  {28, 13, 220, 32},
                                  ui::kStyleNone,
                                  L"SPLASH_TITLE_BT placeholder"},
                                 {kSplashTextBtId,
                                  ControlKind::Static,
                                  {28, 33, 265, 102},
                                  ui::kStyleNone,
                                  L"SPLASH_TEXT_BT placeholder"}});
}

LanguagePage::LanguagePage(std::shared_ptr<LanguageManager> languageManager)
    : LanguagePage(std::move(languageManager), PageTemplate()) {}

LanguagePage::LanguagePage(std::shared_ptr<LanguageManager> languageManager,
                           ui::DialogTemplate pageTemplate)
    : IPage(std::move(languageManager), std::move(pageTemplate)) {}

LanguagePageBT::LanguagePageBT(std::shared_ptr<LanguageManager> languageManager)
    : LanguagePage(std::move(languageManager), PageTemplate()) {}

void LanguagePage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    localizedControls.emplace_back(kLanguageNextId, "BUTTON_NEXT");
    if (dialog.Template().Find(kSplashTextId) != nullptr) {
        localizedControls.emplace_back(kSplashTextId, "SPLASH_TEXT");
    } else {
        localizedControls.emplace_back(kSplashTitleBtId, "SPLASH_TITLE_BT");
        localizedControls.emplace_back(kSplashTextBtId, "SPLASH_TEXT_BT");
    }
    languageManager->FillLanguageList(dialog, kLanguageListId);
    ApplySelection();
}

void LanguagePage::OnCommand(int controlId, unsigned code) {
    if (controlId == kLanguageListId && code == ui::kCbnSelChange) ApplySelection();
    if (controlId == kLanguageNextId && code == ui::kBnClicked && navigationCallback) {
        navigationCallback(ButtonType::Next);
    }
}

void LanguagePage::ApplySelection() {
    ui::Dialog* dialog = Window();
    const int selection = dialog->GetCurSel(kLanguageListId);
    if (selection < 0) return;
    const std::vector<std::wstring> items = dialog->GetItems(kLanguageListId);
    if (static_cast<std::size_t>(selection) >= items.size()) return;
    languageManager->SetLanguage(items[static_cast<std::size_t>(selection)]);
}

std::wstring LanguagePage::GetPageName() const {
    return page_name::kLanguagePage;
}

std::wstring LanguagePageBT::GetPageName() const {
    return page_name::kLanguagePageBT;
}
