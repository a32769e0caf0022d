#include "pages/BtClassicPages.h"

#include <array>
#include <cstdint>

#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

constexpr int kSeparatorId = 1009;
// The product title has no control on the warning page; its entry is kept with the other keys.
constexpr int kProductTitleId = 1008;

constexpr int kWarningTitleId = 1052;
constexpr int kWarningSubtitleId = 1053;
constexpr int kOptionsTitleId = 1055;
constexpr int kOptionsCheck1Id = 1056;
constexpr int kOptionsCheck2Id = 1057;
constexpr int kOptionsCheck3Id = 1058;
constexpr int kConfigurationsTitleId = 1059;
constexpr int kConfigurationsSubtitle1Id = 1060;
constexpr int kConfigurationsText1Id = 1061;
constexpr int kConfigurationsLabel1Id = 1062;
constexpr int kConfigurationsCheck2Id = 1063;
constexpr int kConfigurationsSubtitle2Id = 1064;
constexpr int kConfigurationsText2Id = 1065;
constexpr int kConfigurationsCheck3Id = 1066;
constexpr int kConfigurationsCheck4Id = 1067;
constexpr int kConfigurationsCheck5Id = 1068;

// A page of the set: its own controls, then the band with Next (and Back where it has one).
ui::DialogTemplate BtClassicTemplate(std::uint16_t id, std::vector<ui::ControlTemplate> controls,
                                     bool back) {
    ui::DialogTemplate page;
    page.id = id;
    page.width = 336;
    page.height = 230;
    page.controls = std::move(controls);
    page.controls.push_back(
        {kSeparatorId, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""});
    page.controls.push_back(
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""});
    page.controls.push_back({kBtClassicNextId,
                             ControlKind::PushButton,
                             {260, 203, 71, 22},
                             ui::kStyleTabStop,
                             L"NEXT placeholder"});
    // Only the installer's English file names Back: the others keep this text, which a user
    // can read, as on the license page.
    if (back) {
        page.controls.push_back({kBtClassicBackId,
                                 ControlKind::PushButton,
                                 {5, 203, 71, 22},
                                 ui::kStyleTabStop,
                                 L"Back"});
    }
    return page;
}

ui::ControlTemplate Text(int id, ui::Rect rect, const wchar_t* text) {
    return {id, ControlKind::Static, rect, ui::kStyleNone, text};
}

ui::ControlTemplate CheckBox(int id, ui::Rect rect, const wchar_t* text) {
    return {id, ControlKind::CheckBox, rect, ui::kStyleTabStop, text};
}

}  // namespace

BtClassicPage::BtClassicPage(std::shared_ptr<LanguageManager> languageManager,
                             ui::DialogTemplate pageTemplate, std::wstring pageName, int titleId,
                             std::vector<std::pair<int, std::string>> textKeys,
                             std::vector<StoredOption> options)
    : IPage(std::move(languageManager), std::move(pageTemplate)),
      pageName_(std::move(pageName)),
      titleId_(titleId),
      textKeys_(std::move(textKeys)),
      options_(std::move(options)) {}

void BtClassicPage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    background = ConfigurationManager::Instance()->backgroundColour;
    for (const StoredOption& option : options_) dialog.SetCheck(option.controlId, true);
    localizedControls = textKeys_;
    localizedControls.emplace_back(kBtClassicNextId, "BUTTON_NEXT");
    if (dialog.Template().Find(kBtClassicBackId) != nullptr) {
        localizedControls.emplace_back(kBtClassicBackId, "BUTTON_BACK");
    }
    Localize();
    UseTitleFont(titleId_);
}

void BtClassicPage::OnCommand(int controlId, unsigned code) {
    if (code != ui::kBnClicked || !navigationCallback) return;
    if (controlId == kBtClassicNextId) {
        // Stored each time the page is passed: the last choice the user went on with counts.
        std::array<bool, 8>& stored = ConfigurationManager::Instance()->btOptions;
        for (const StoredOption& option : options_) {
            stored[option.entry] = Window()->GetCheck(option.controlId);
        }
        navigationCallback(ButtonType::Next);
    } else if (controlId == kBtClassicBackId) {
        navigationCallback(ButtonType::Back);
    }
}

std::optional<ui::ControlColours> BtClassicPage::OnControlColour(int controlId) {
    const ui::ControlTemplate* control = Template().Find(controlId);
    if (control != nullptr && control->kind == ControlKind::SysLink) {
        return ui::ControlColours{background, true};
    }
    return IPage::OnControlColour(controlId);
}

ui::DialogTemplate WarningPageBTClassic::PageTemplate() {
    return BtClassicTemplate(
        113,
        {Text(kWarningTitleId, {28, 3, 220, 32}, L"WARNING_TITLE placeholder"),
         Text(kWarningSubtitleId, {28, 23, 220, 32}, L"WARNING_SUBTITLE placeholder"),
         {kWarningTextId,
          ControlKind::SysLink,
          {28, 43, 270, 102},
          ui::kStyleNone,
          L"WARNING_TEXT placeholder"}},
        true);
}

// Links in the notice are part of its formatting: the page acts on none of their clicks.
WarningPageBTClassic::WarningPageBTClassic(std::shared_ptr<LanguageManager> languageManager)
    : BtClassicPage(std::move(languageManager), PageTemplate(), page_name::kWarningPageBTClassic,
                    kWarningTitleId,
                    {{kWarningTitleId, "WARNING_TITLE"},
                     {kWarningSubtitleId, "WARNING_SUBTITLE"},
                     {kWarningTextId, "WARNING_TEXT"},
                     {kProductTitleId, "PRODUCT_TITLE"}},
                    {}) {}

ui::DialogTemplate OptionsPageBTClassic::PageTemplate() {
    return BtClassicTemplate(
        114,
        {Text(kOptionsTitleId, {28, 3, 220, 32}, L"OPTIONS_TITLE placeholder"),
         CheckBox(kOptionsCheck1Id, {28, 33, 142, 10}, L"OPTIONS_CHECK_1 placeholder"),
         CheckBox(kOptionsCheck2Id, {28, 47, 142, 10}, L"OPTIONS_CHECK_2 placeholder"),
         CheckBox(kOptionsCheck3Id, {28, 61, 142, 10}, L"OPTIONS_CHECK_3 placeholder")},
        false);
}

OptionsPageBTClassic::OptionsPageBTClassic(std::shared_ptr<LanguageManager> languageManager)
    : BtClassicPage(std::move(languageManager), PageTemplate(), page_name::kOptionsPageBTClassic,
                    kOptionsTitleId,
                    {{kOptionsTitleId, "OPTIONS_TITLE"},
                     {kOptionsCheck1Id, "OPTIONS_CHECK_1"},
                     {kOptionsCheck2Id, "OPTIONS_CHECK_2"},
                     {kOptionsCheck3Id, "OPTIONS_CHECK_3"}},
                    {{kOptionsCheck1Id, 0}, {kOptionsCheck2Id, 1}, {kOptionsCheck3Id, 2}}) {}

ui::DialogTemplate ConfigurationsPageBTClassic::PageTemplate() {
    return BtClassicTemplate(
        115,
        {Text(kConfigurationsTitleId, {28, 3, 220, 32}, L"CONFIGURATIONS_TITLE placeholder"),
         Text(kConfigurationsSubtitle1Id, {28, 23, 220, 32},
              L"CONFIGURATIONS_SUBTITLE_1 placeholder"),
         Text(kConfigurationsText1Id, {28, 41, 270, 32}, L"CONFIGURATIONS_TEXT_1 placeholder"),
         CheckBox(kConfigurationsBareCheckId, {28, 57, 10, 10}, L""),
         Text(kConfigurationsLabel1Id, {36, 57, 270, 24}, L"CONFIGURATIONS_CHECK_1 placeholder"),
         CheckBox(kConfigurationsCheck2Id, {28, 76, 270, 10},
                  L"CONFIGURATIONS_CHECK_2 placeholder"),
         Text(kConfigurationsSubtitle2Id, {28, 96, 220, 32},
              L"CONFIGURATIONS_SUBTITLE_2 placeholder"),
         Text(kConfigurationsText2Id, {28, 114, 270, 32}, L"CONFIGURATIONS_TEXT_2 placeholder"),
         CheckBox(kConfigurationsCheck3Id, {28, 130, 270, 10},
                  L"CONFIGURATIONS_CHECK_3 placeholder"),
         CheckBox(kConfigurationsCheck4Id, {28, 144, 270, 10},
                  L"CONFIGURATIONS_CHECK_4 placeholder"),
         CheckBox(kConfigurationsCheck5Id, {28, 158, 270, 10},
                  L"CONFIGURATIONS_CHECK_5 placeholder")},
        true);
}

ConfigurationsPageBTClassic::ConfigurationsPageBTClassic(
    std::shared_ptr<LanguageManager> languageManager)
    : BtClassicPage(std::move(languageManager), PageTemplate(),
                    page_name::kConfigurationsPageBTClassic, kConfigurationsTitleId,
                    {{kConfigurationsTitleId, "CONFIGURATIONS_TITLE"},
                     {kConfigurationsSubtitle1Id, "CONFIGURATIONS_SUBTITLE_1"},
                     {kConfigurationsText1Id, "CONFIGURATIONS_TEXT_1"},
                     {kConfigurationsLabel1Id, "CONFIGURATIONS_CHECK_1"},
                     {kConfigurationsCheck2Id, "CONFIGURATIONS_CHECK_2"},
                     {kConfigurationsSubtitle2Id, "CONFIGURATIONS_SUBTITLE_2"},
                     {kConfigurationsText2Id, "CONFIGURATIONS_TEXT_2"},
                     {kConfigurationsCheck3Id, "CONFIGURATIONS_CHECK_3"},
                     {kConfigurationsCheck4Id, "CONFIGURATIONS_CHECK_4"},
                     {kConfigurationsCheck5Id, "CONFIGURATIONS_CHECK_5"}},
                    {{kConfigurationsBareCheckId, 3},
                     {kConfigurationsCheck2Id, 4},
                     {kConfigurationsCheck3Id, 5},
                     {kConfigurationsCheck4Id, 6},
                     {kConfigurationsCheck5Id, 7}}) {}
