#include "pages/WelcomePageIsv.h"

#include "api/WebLink.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

// Room beside a link's text, in dialog units, so that its focus frame does not touch the
// letters.
constexpr int kLinkMarginDialogUnits = 2;

}  // namespace

ui::DialogTemplate WelcomePageIsv::PageTemplate() {
    ui::DialogTemplate page;
    page.id = 104;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {kWelcomeImageId, ControlKind::ImageStatic, {148, 35, 40, 40}, ui::kStyleNone, L""},
        {kWelcomeTitleId,
         ControlKind::Static,
         {113, 89, 111, 8},
         ui::kStyleCentre,
         L"WELCOME_TITLE placeholder"},
        {kWelcomeProductTitleId,
         ControlKind::Static,
         {74, 101, 188, 23},
         ui::kStyleCentre | ui::kStyleCentreVertically,
         L"PRODUCT_TITLE placeholder"},
        {kWelcomeTextId,
         ControlKind::Static,
         {75, 129, 189, 29},
         ui::kStyleCentre,
         L"WELCOME_TEXT placeholder"},
        {kWelcomePrivacyLinkId,
         ControlKind::LinkButton,
         {5, 165, 72, 9},
         ui::kStyleTabStop,
         L"PRIVACY_LINK placeholder"},
        {kWelcomeTermsLinkId,
         ControlKind::LinkButton,
         {5, 175, 72, 9},
         ui::kStyleTabStop,
         L"EULA_LINK placeholder"},
        {kWelcomeSdkLinkId,
         ControlKind::LinkButton,
         {5, 185, 72, 9},
         ui::kStyleTabStop,
         L"SDK_LINK placeholder"},
        {1009, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {kWelcomeNextId,
         ControlKind::PushButton,
         {260, 203, 71, 22},
         ui::kStyleTabStop,
         L"NEXT placeholder"},
    };
    return page;
}

WelcomePageIsv::WelcomePageIsv(std::shared_ptr<LanguageManager> languageManager)
    : IPage(std::move(languageManager), PageTemplate()),
      links{{{kWelcomePrivacyLinkId, {}}, {kWelcomeTermsLinkId, {}}, {kWelcomeSdkLinkId, {}}}} {}

void WelcomePageIsv::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    const bool downloadManager = settings->wizardType == kWizardTypeDlm;

    imageControl.Attach(dialog, kWelcomeImageId);
    if (downloadManager) {
        // The icon the loading page fetched for the product; none when that failed.
        imageControl.SetImage(settings->mainImage);
    } else {
        imageControl.LoadFromResource(kImageBlobId, kImageBlobType);
    }

    localizedControls.emplace_back(kWelcomeTitleId, "WELCOME_TITLE");
    localizedControls.emplace_back(kWelcomeProductTitleId, "PRODUCT_TITLE");
    localizedControls.emplace_back(kWelcomeTextId, "WELCOME_TEXT");
    localizedControls.emplace_back(kWelcomePrivacyLinkId, "PRIVACY_LINK");
    localizedControls.emplace_back(kWelcomeTermsLinkId, downloadManager ? "TOS_LINK" : "EULA_LINK");
    localizedControls.emplace_back(kWelcomeSdkLinkId, "SDK_LINK");
    localizedControls.emplace_back(kWelcomeNextId, "BUTTON_NEXT");
    Localize();

    links[0].target = settings->productCp;
    links[1].target = settings->productCtu;
    links[2].target = settings->privacyPolicyUrl;
    for (const Link& link : links) {
        if (link.target.empty()) dialog.ShowControl(link.controlId, false);
    }
}

void WelcomePageIsv::OnCommand(int controlId, unsigned code) {
    if (code != ui::kBnClicked) return;
    if (controlId == kWelcomeNextId) {
        if (navigationCallback) navigationCallback(ButtonType::Next);
        return;
    }
    for (const Link& link : links) {
        // A link without a target is hidden. Only a web page is opened; the browser opens on its
        // own, and a link that cannot be opened changes nothing here.
        if (link.controlId == controlId && !link.target.empty()) OpenWebLink(link.target);
    }
}

void WelcomePageIsv::Localize() {
    IPage::Localize();
    FitLinksToText();
}

void WelcomePageIsv::FitLinksToText() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr) return;
    const int margin = ui::MulDiv(kLinkMarginDialogUnits, dialog->BaseUnits().x, 4);
    for (const Link& link : links) {
        ui::Rect placed = dialog->GetControlRect(link.controlId);
        placed.width = dialog->TextWidth(link.controlId, dialog->GetText(link.controlId)) + margin;
        dialog->MoveControl(link.controlId, placed);
    }
}

std::wstring WelcomePageIsv::GetPageName() const {
    return page_name::kWelcomePageIsv;
}
