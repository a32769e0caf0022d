#include "pages/LicensePageIsv.h"

#include "api/WebLink.h"
#include "api/WideText.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "ui/LinkMarkup.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

constexpr int kSeparatorId = 1009;
// The product title has no control on this page; its entry is kept with the other keys.
constexpr int kProductTitleId = 1008;

constexpr const wchar_t* kTermsMarker = L"[LICENSE_TOS_URL]";
constexpr const wchar_t* kPrivacyMarker = L"[LICENSE_PRIVACY_URL]";

}  // namespace

ui::DialogTemplate LicensePageIsv::PageTemplate() {
    ui::DialogTemplate page;
    page.id = 112;
    page.width = 336;
    page.height = 230;
    // The language files carry none of the license texts, so these are what the user reads.
    page.controls = {
        {kLicenseTitleId,
         ControlKind::Static,
         {28, 3, 220, 32},
         ui::kStyleNone,
         L"License Agreement"},
        {kLicenseTextId,
         ControlKind::Static,
         {28, 23, 270, 102},
         ui::kStyleNone,
         L"Please read the following license agreement carefully."},
        {kLicenseEulaId,
         ControlKind::RichEdit,
         {28, 43, 280, 100},
         ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
             ui::kStyleAutoUrlDetect | ui::kStyleTabStop,
         L"By installing or using the software you agree to the terms of its license. The "
         L"software is provided \"as is\", without warranty of any kind. The full terms are "
         L"published by the product's maker."},
        {kLicenseDisclaimerId,
         ControlKind::SysLink,
         {28, 153, 270, 32},
         ui::kStyleTabStop,
         L"By clicking \"Agree\" you accept the <a href=\"[LICENSE_TOS_URL]\">Terms of "
         L"Service</a> and the <a href=\"[LICENSE_PRIVACY_URL]\">Privacy Policy</a>."},
        {kSeparatorId, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {kLicenseAgreeId,
         ControlKind::DefaultPushButton,
         {260, 203, 71, 22},
         ui::kStyleTabStop,
         L"Agree"},
        {kLicenseBackId, ControlKind::PushButton, {5, 203, 71, 22}, ui::kStyleTabStop, L"Back"},
    };
    return page;
}

LicensePageIsv::LicensePageIsv(std::shared_ptr<LanguageManager> languageManager)
    : IPage(std::move(languageManager), PageTemplate()) {}

void LicensePageIsv::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    background = ConfigurationManager::Instance()->backgroundColour;
    localizedControls.emplace_back(kLicenseTitleId, "LICENSE_TITLE");
    localizedControls.emplace_back(kLicenseTextId, "LICENSE_TEXT");
    localizedControls.emplace_back(kLicenseEulaId, "LICENSE_EULA");
    localizedControls.emplace_back(kLicenseDisclaimerId, "LICENSE_DISCLAIMER");
    localizedControls.emplace_back(kLicenseAgreeId, "BUTTON_AGREE");
    localizedControls.emplace_back(kLicenseBackId, "BUTTON_BACK");
    localizedControls.emplace_back(kProductTitleId, "PRODUCT_TITLE");
    Localize();
    UseTitleFont(kLicenseTitleId);
}

void LicensePageIsv::Localize() {
    IPage::Localize();
    FillInAddresses();
}

void LicensePageIsv::FillInAddresses() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr) return;
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    std::wstring text = dialog->GetText(kLicenseDisclaimerId);
    // Addresses of the configuration, put into the markup as the texts they are.
    ReplaceAllWide(text, kTermsMarker, ui::EscapeLinkMarkup(settings->productCtu));
    ReplaceAllWide(text, kPrivacyMarker, ui::EscapeLinkMarkup(settings->productCp));
    dialog->SetText(kLicenseDisclaimerId, text);
}

void LicensePageIsv::OnCommand(int controlId, unsigned code) {
    if (code != ui::kBnClicked || !navigationCallback) return;
    if (controlId == kLicenseAgreeId) navigationCallback(ButtonType::Next);
    if (controlId == kLicenseBackId) navigationCallback(ButtonType::Back);
}

void LicensePageIsv::OnNotify(int controlId, int code, const std::wstring& url) {
    if (controlId != kLicenseDisclaimerId || code != ui::kNmClick) return;
    // Only a web page is opened; the page goes on either way.
    OpenWebLink(url);
}

std::wstring LicensePageIsv::GetPageName() const {
    return page_name::kLicensePageIsv;
}

std::optional<ui::ControlColours> LicensePageIsv::OnControlColour(int controlId) {
    if (controlId == kLicenseDisclaimerId) return ui::ControlColours{background, true};
    return IPage::OnControlColour(controlId);
}
