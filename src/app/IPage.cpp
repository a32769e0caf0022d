#include "app/IPage.h"

#include "app/ConfigurationManager.h"

IPage::IPage(std::shared_ptr<LanguageManager> languageManager, ui::DialogTemplate pageTemplate)
    : languageManager(std::move(languageManager)),
      accentColour(ConfigurationManager::Instance()->accentColour),
      template_(std::move(pageTemplate)) {
    this->languageManager->RegisterPage(this);
}

IPage::~IPage() {
    languageManager->UnregisterPage(this);
    // The window goes before the page's members, so nothing reaches a page half taken down.
    window_.reset();
}

bool IPage::Create(ui::Dialog& parent) {
    window_ = parent.CreateChild(template_, *this);
    initialising_ = nullptr;
    return window_ != nullptr;
}

void IPage::OnInitDialog(ui::Dialog& dialog) {
    initialising_ = &dialog;
    accentBand = dialog.Template().Find(kAccentBandId) != nullptr;
}

void IPage::Localize() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr) return;
    for (const auto& [controlId, key] : localizedControls) {
        const ui::ControlTemplate* control = dialog->Template().Find(controlId);
        if (control == nullptr) continue;
        const std::wstring text = control->kind == ui::ControlKind::SysLink
                                      ? languageManager->GetLinkMarkup(key)
                                      : languageManager->GetText(key);
        if (!text.empty()) dialog->SetText(controlId, text);
    }
}

void IPage::UseTitleFont(int controlId) {
    constexpr int kTitleFontHeight = 12;
    constexpr int kTitleFontWeight = 1000;
    if (ui::Dialog* dialog = Window())
        dialog->SetControlFont(controlId, kTitleFontHeight, kTitleFontWeight);
}

std::optional<ui::ControlColours> IPage::OnControlColour(int controlId) {
    if (controlId == kAccentBandId && accentBand) return ui::ControlColours{accentColour, true};
    return std::nullopt;
}

std::vector<ui::ControlTemplate> BottomBandControls() {
    return {
        {kBandSeparatorId, ui::ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ui::ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
    };
}
