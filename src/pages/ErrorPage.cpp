#include "pages/ErrorPage.h"

#include "app/PageNames.h"
#include "ui/Messages.h"

ui::DialogTemplate ErrorPage::PageTemplate() {
    using ui::ControlKind;
    ui::DialogTemplate page;
    page.id = 108;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {kErrorImageId, ControlKind::ImageStatic, {153, 33, 30, 30}, ui::kStyleNone, L""},
        {kErrorTitleId, ControlKind::Static, {95, 75, 147, 19}, ui::kStyleCentre, L""},
        {kErrorTextId, ControlKind::Static, {64, 87, 208, 26}, ui::kStyleCentre, L""},
        {1009, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {kErrorCloseId,
         ControlKind::PushButton,
         {260, 203, 71, 22},
         ui::kStyleTabStop,
         L"CLOSE placeholder"},
    };
    return page;
}

ErrorPage::ErrorPage(std::shared_ptr<LanguageManager> languageManager)
    : IPage(std::move(languageManager), PageTemplate()) {}

void ErrorPage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    // A new window shows the texts kept so far, as a dialog's data exchange does at its start.
    RefreshControls();
    localizedControls.emplace_back(kErrorCloseId, "BUTTON_CLOSE");
    Localize();
    imageControl.Attach(dialog, kErrorImageId);
    imageControl.LoadFromResource(kImageBlob3Id, kImageBlob3Type);
}

void ErrorPage::OnCommand(int controlId, unsigned code) {
    if (controlId == kErrorCloseId && code == ui::kBnClicked && navigationCallback) {
        navigationCallback(ButtonType::Exit);
    }
}

void ErrorPage::SetErrorTexts(std::wstring newTitle, std::wstring newText) {
    title = std::move(newTitle);
    text = std::move(newText);
}

void ErrorPage::RefreshControls() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr) return;
    dialog->SetText(kErrorTitleId, title);
    dialog->SetText(kErrorTextId, text);
}

std::wstring ErrorPage::GetPageName() const {
    return page_name::kErrorPage;
}
