#include "eligibility/ProductPage.h"

#include <cstdint>

#include "api/AnalyticsEvent.h"
#include "api/TextConversion.h"
#include "api/WebLink.h"
#include "api/WideText.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "session/Package.h"
#include "ui/LinkMarkup.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

constexpr int kSeparatorId = 1009;

constexpr const wchar_t* kPackageNameMarker = L"[PACKAGE_NAME]";
constexpr const wchar_t* kPrivacyUrlMarker = L"[PACKAGE_PRIVACY_URL]";
constexpr const wchar_t* kEulaUrlMarker = L"[PACKAGE_EULA_URL]";

// Whether the position `index`, counted from 0, is the last of `count` positions. In wider
// numbers, so that no count the configuration can send overflows.
bool IsLastOf(int index, int count) {
    return static_cast<std::int64_t>(index) == static_cast<std::int64_t>(count) - 1;
}

}  // namespace

ui::DialogTemplate ProductPage::PageTemplate() {
    ui::DialogTemplate page;
    page.id = 105;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {kProductPictureId, ControlKind::ImageStatic, {12, 5, 312, 160}, ui::kStyleNone, L""},
        {kProductLinkId,
         ControlKind::SysLink,
         {5, 172, 326, 26},
         ui::kStyleTabStop,
         L"DISCLAIMER placeholder"},
        {kSeparatorId, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {kProductAcceptId,
         ControlKind::PushButton,
         {260, 203, 71, 22},
         ui::kStyleTabStop,
         L"ACCEPT placeholder"},
        {kProductDeclineId,
         ControlKind::PushButton,
         {5, 203, 71, 22},
         ui::kStyleTabStop,
         L"DECLINE placeholder"},
        {kProductSkipAllId,
         ControlKind::PushButton,
         {79, 203, 71, 22},
         ui::kStyleTabStop,
         L"SKIP_ALL placeholder"},
    };
    return page;
}

ProductPage::ProductPage(std::shared_ptr<LanguageManager> languageManager,
                         std::shared_ptr<Package> package)
    : IPage(std::move(languageManager), PageTemplate()), package(std::move(package)) {}

void ProductPage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    background = settings->backgroundColour;
    // No Skip All where nothing would be skipped: on the last offer that passed the rules, and
    // on the last one the offer's own limit lets into the flow.
    if (IsLastOf(package->index, settings->acceptedOfferCount) ||
        IsLastOf(package->index, package->partner.showLimits.maxOffersInFlow)) {
        dialog.ShowControl(kProductSkipAllId, false);
    }
    picture.Attach(dialog, kProductPictureId);
    picture.SetImage(package->image);
    localizedControls.emplace_back(kProductAcceptId, "BUTTON_ACCEPT");
    localizedControls.emplace_back(kProductDeclineId, "BUTTON_DECLINE");
    localizedControls.emplace_back(kProductSkipAllId, "BUTTON_SKIP_ALL");
    localizedControls.emplace_back(kProductLinkId, "PRODUCT_DISCLAIMER");
    Localize();
}

void ProductPage::Localize() {
    IPage::Localize();
    FillInOffer();
}

void ProductPage::FillInOffer() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr) return;
    std::wstring text = dialog->GetText(kProductLinkId);
    // Texts of the configuration, which its JSON reader only takes as valid UTF-8. They go into
    // link markup as the texts they are: a quote or a tag in them never makes or bends a link.
    ReplaceAllWide(text, kPackageNameMarker,
                   ui::EscapeLinkMarkup(Utf8ToWide(package->displayName)));
    ReplaceAllWide(text, kPrivacyUrlMarker, ui::EscapeLinkMarkup(Utf8ToWide(package->psCp)));
    ReplaceAllWide(text, kEulaUrlMarker, ui::EscapeLinkMarkup(Utf8ToWide(package->psCtu)));
    dialog->SetText(kProductLinkId, text);
}

void ProductPage::OnNavigateToPage() {
    ConfigurationManager::Instance()->shownPackages.push_back(package);
}

void ProductPage::OnCommand(int controlId, unsigned code) {
    if (code != ui::kBnClicked) return;
    switch (controlId) {
        case kProductAcceptId:
            // Accepting reports nothing now: the download pages report what became of it.
            ConfigurationManager::Instance()->downloadQueue.push_back(package);
            if (navigationCallback) navigationCallback(ButtonType::Accept);
            break;
        case kProductDeclineId:
            Decline(ButtonType::Decline);
            break;
        case kProductSkipAllId:
            Decline(ButtonType::SkipAll);
            break;
        default:
            break;
    }
}

void ProductPage::Decline(ButtonType button) {
    // Set before the wizard hears of it: its offer flow reads the flag at once.
    ConfigurationManager::Instance()->offerDeclined = true;
    package->SendEvent(kEventDeclined, nullptr);
    if (navigationCallback) navigationCallback(button);
}

void ProductPage::OnNotify(int controlId, int code, const std::wstring& url) {
    if (controlId != kProductLinkId || code != ui::kNmClick) return;
    // Only a web page is opened; the page goes on either way.
    OpenWebLink(url);
}

std::wstring ProductPage::GetPageName() const {
    return page_name::kProductPage;
}

std::optional<ui::ControlColours> ProductPage::OnControlColour(int controlId) {
    if (controlId == kProductLinkId) return ui::ControlColours{background, true};
    return IPage::OnControlColour(controlId);
}
