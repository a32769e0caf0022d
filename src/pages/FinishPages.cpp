#include "pages/FinishPages.h"

#include <optional>

#include "api/FolderPlaceholders.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "ui/Messages.h"

namespace {

using ui::ControlKind;

constexpr const wchar_t* kOpenVerb = L"open";
constexpr const wchar_t* kFileManager = L"explorer.exe";

// The frame, picture and texts of both pages; the text is taller where no radio buttons follow.
std::vector<ui::ControlTemplate> CommonControls(int textHeight) {
    std::vector<ui::ControlTemplate> controls = BottomBandControls();
    controls.insert(
        controls.end(),
        {
            {kFinishImageId, ControlKind::ImageStatic, {153, 33, 30, 30}, ui::kStyleNone, L""},
            {kFinishTitleId,
             ControlKind::Static,
             {69, 71, 198, 22},
             ui::kStyleCentre,
             L"PAGE_FINISH_TITLE placeholder"},
            {kFinishTextId,
             ControlKind::Static,
             {71, 100, 194, textHeight},
             ui::kStyleCentre,
             L"PAGE_FINISH_TEXT placeholder"},
            {kFinishButtonId,
             ControlKind::PushButton,
             {260, 203, 71, 22},
             ui::kStyleTabStop,
             L"FINISH placeholder"},
        });
    return controls;
}

// The system's file manager by its full path. By its bare name the shell would look for it in
// the wizard's own folder first, where any download can put a program of that name; nothing
// when the system's folder cannot be had.
std::optional<std::wstring> FileManagerPath() {
    std::optional<std::wstring> folder = platform::GetSystem()->GetSystemWindowsDirectory();
    if (!folder || folder->empty()) return std::nullopt;
    if (folder->back() != L'\\') *folder += L'\\';
    return *folder + kFileManager;
}

ui::DialogTemplate FinishTemplate(std::uint16_t id, std::vector<ui::ControlTemplate> controls) {
    ui::DialogTemplate page;
    page.id = id;
    page.width = 336;
    page.height = 230;
    page.controls = std::move(controls);
    return page;
}

}  // namespace

std::wstring SelectInFolderParameters(const std::wstring& path) {
    return L"/select,\"" + path + L"\"";
}

FinishPage::FinishPage(std::shared_ptr<LanguageManager> languageManager,
                       ui::DialogTemplate pageTemplate,
                       std::vector<std::pair<int, std::string>> choiceTexts, int checkedAtStart)
    : IPage(std::move(languageManager), std::move(pageTemplate)),
      choiceTexts_(std::move(choiceTexts)),
      checkedAtStart_(checkedAtStart) {}

void FinishPage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    localizedControls.emplace_back(kFinishTitleId, "PAGE_FINISH_TITLE");
    localizedControls.emplace_back(kFinishTextId, "PAGE_FINISH_TEXT");
    localizedControls.emplace_back(kFinishButtonId, "BUTTON_FINISH");
    localizedControls.insert(localizedControls.end(), choiceTexts_.begin(), choiceTexts_.end());
    Localize();
    dialog.SetCheck(checkedAtStart_, true);
    imageControl.Attach(dialog, kFinishImageId);
    imageControl.LoadFromResource(kImageBlob2Id, kImageBlob2Type);
}

void FinishPage::OnCommand(int controlId, unsigned code) {
    if (controlId != kFinishButtonId || code != ui::kBnClicked) return;
    // What the shell cannot start (a file moved away meanwhile) does not keep the wizard open.
    StartChosen();
    if (navigationCallback) navigationCallback(ButtonType::Finish);
}

void FinishPage::OnNavigateToPage() {
    if (mainWindow_ != nullptr) mainWindow_->SetMinimizeBox(false);
}

FinishPageDlm::FinishPageDlm(std::shared_ptr<LanguageManager> languageManager)
    : FinishPage(
          std::move(languageManager), PageTemplate(),
          {{kFinishLaunchRadioId, "LAUNCH_RADIO"}, {kFinishOpenFolderRadioId, "OPEN_FOLDER_RADIO"}},
          kFinishLaunchRadioId) {}

ui::DialogTemplate FinishPageDlm::PageTemplate() {
    std::vector<ui::ControlTemplate> controls = CommonControls(30);
    controls.push_back({kFinishLaunchRadioId,
                        ControlKind::RadioButton,
                        {112, 135, 64, 10},
                        ui::kStyleGroup | ui::kStyleTabStop,
                        L"LAUNCH_RADIO placeholder"});
    controls.push_back({kFinishOpenFolderRadioId,
                        ControlKind::RadioButton,
                        {183, 135, 81, 10},
                        ui::kStyleNone,
                        L"OPEN_FOLDER_RADIO placeholder"});
    return FinishTemplate(111, std::move(controls));
}

std::wstring FinishPageDlm::GetPageName() const {
    return page_name::kFinishPageDlm;
}

void FinishPageDlm::StartChosen() {
    const std::wstring path = ConfigurationManager::Instance()->downloadedFilePath;
    const ui::Dialog& dialog = *Window();
    if (dialog.GetCheck(kFinishLaunchRadioId)) {
        platform::GetShell()->Execute(kOpenVerb, path, L"", L"");
    } else if (dialog.GetCheck(kFinishOpenFolderRadioId)) {
        if (const std::optional<std::wstring> fileManager = FileManagerPath()) {
            platform::GetShell()->Execute(kOpenVerb, *fileManager, SelectInFolderParameters(path),
                                          L"");
        }
    }
}

FinishPageIsv::FinishPageIsv(std::shared_ptr<LanguageManager> languageManager)
    : FinishPage(std::move(languageManager), PageTemplate(),
                 {{kFinishLaunchCheckId, "LAUNCH_CHECKBOX"}}, kFinishLaunchCheckId) {}

ui::DialogTemplate FinishPageIsv::PageTemplate() {
    std::vector<ui::ControlTemplate> controls = CommonControls(23);
    controls.push_back({kFinishLaunchCheckId,
                        ControlKind::CheckBox,
                        {118, 124, 142, 10},
                        ui::kStyleCentreVertically | ui::kStyleTabStop,
                        L"LAUNCH_CHECKBOX placeholder"});
    return FinishTemplate(107, std::move(controls));
}

std::wstring FinishPageIsv::GetPageName() const {
    return page_name::kFinishPageIsv;
}

void FinishPageIsv::StartChosen() {
    if (!Window()->GetCheck(kFinishLaunchCheckId)) return;
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    const std::wstring file =
        ExpandFolderPlaceholders(settings->launchFile, settings->FolderPlaceholders());
    platform::GetShell()->Execute(kOpenVerb, file, settings->launchArgs, L"");
}
