#include "app/CTarnwickDlg.h"

#include <utility>

#include "api/AnalyticsEvent.h"
#include "api/RequestBase.h"
#include "api/ResourceImage.h"
#include "api/TextConversion.h"
#include "app/AppIcon.h"
#include "app/CAboutDlg.h"
#include "app/ConfigurationManager.h"
#include "app/MainDialogTemplate.h"
#include "app/PageNames.h"
#include "app/TemporaryFolder.h"
#include "download/DownloadManager.h"
#include "eligibility/ProductPage.h"
#include "localization/LanguageManager.h"
#include "localization/LanguagePage.h"
#include "pages/BtClassicPages.h"
#include "pages/DownloadPageDlm.h"
#include "pages/DownloadPageIsv.h"
#include "pages/ErrorPage.h"
#include "pages/FinishPages.h"
#include "pages/LicensePageIsv.h"
#include "pages/WelcomePageIsv.h"
#include "platform/DebugOutput.h"
#include "platform/Services.h"
#include "session/LoadingPage.h"
#include "session/Package.h"
#include "ui/MessageBoxes.h"
#include "ui/Messages.h"
#include "ui/UserInput.h"

namespace {

constexpr const wchar_t* kSetupTitle = L"Setup";
constexpr const wchar_t* kSetupTitleSuffix = L" Setup";
constexpr const wchar_t* kErrorBoxTitle = L"Error";
constexpr unsigned kErrorBoxFlags = ui::kMbOk | ui::kMbIconError | ui::kMbSystemModal;

}  // namespace

CTarnwickDlg::CTarnwickDlg(ui::Backend& backend, std::wstring wizardTypeName)
    : backend_(backend),
      wizardTypeName_(std::move(wizardTypeName)),
      settings_(ConfigurationManager::Instance()),
      languageManager(std::make_shared<LanguageManager>(settings_)) {}

CTarnwickDlg::~CTarnwickDlg() {
    // The pages go first: the loading page waits for its worker and shuts its picture
    // downloads out, so nothing hands the settings a picture after they let go of theirs.
    pages.clear();
    errorPage.reset();
    settings_->mainImage = nullptr;
    for (const auto& package : settings_->downloadQueue) package->image = nullptr;
    for (const auto& package : settings_->shownPackages) package->image = nullptr;
    windowOwner_.reset();
    window_ = nullptr;
}

int CTarnwickDlg::DoModal() {
    windowOwner_ = backend_.CreateDialog(MainDialogTemplate(), *this);
    if (!windowOwner_) return -1;
    const int result = backend_.RunModal(*windowOwner_);
    // Delivered offers and the product report their last events as the run ends; the program
    // must not end under them, nor lose them.
    if (settings_->mainPackage) settings_->mainPackage->WaitForEvents();
    for (const std::shared_ptr<Package>& package : packages) package->WaitForEvents();
    // A run that ended without the clean-up of Finish or Close (refused as a second wizard,
    // left from the error page) still takes its folder away when nothing arrived in it; a
    // folder that is not empty stays.
    if (!settings_->tempFolder.empty())
        platform::GetFiles()->RemoveDirectory(settings_->tempFolder);
    return result;
}

IPage* CTarnwickDlg::CurrentPage() const {
    return errorShown ? errorPage.get() : PageAt(currentIndex);
}

IPage* CTarnwickDlg::PageAt(int index) const {
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    return pages[static_cast<std::size_t>(index)].get();
}

void CTarnwickDlg::OnInitDialog(ui::Dialog& dialog) {
    window_ = &dialog;
    dialog.SetBackgroundColour(settings_->backgroundColour);
    // A separator (no command, no text), then the about box.
    dialog.AppendSystemMenuItem(0, L"");
    dialog.AppendSystemMenuItem(ui::kIdmAboutBox, kAboutMenuText);
    dialog.SetIcon(LoadImageFromResource(nullptr, kAppIconId, kAppIconType));

    instanceMutex = std::make_unique<SingleInstanceGuard>(wizardTypeName_);
    if (!instanceMutex->IsFirstInstance()) {
        instanceMutex.reset();
        ui::GetMessageBoxes()->Show(kAnotherSetupRunningText, kAnotherSetupRunningTitle,
                                    kErrorBoxFlags);
        dialog.EndDialog(1);
        return;
    }
    switch (settings_->wizardType) {
        case kWizardTypeDlm:
            // The product's own title replaces it once the configuration is in.
            dialog.SetTitle(kSetupTitle);
            break;
        case kWizardTypeIsv:
            dialog.SetTitle(settings_->productName + L" ");
            break;
        default:
            ui::GetMessageBoxes()->Show(kInvalidWizardTypeText, kErrorBoxTitle, kErrorBoxFlags);
            dialog.EndDialog(1);
            return;
    }

    dialog.SetText(kMainTitleLabelId, settings_->productName);
    CreateInitialPages();
    if (settings_->wizardType == kWizardTypeIsv) {
        dialog.ShowControl(kMainProductIconId, false);
        dialog.ShowControl(kMainHeaderRuleId, false);
    }
    dialog.ShowControl(kMainTitleLabelId, false);
}

ui::Rect CTarnwickDlg::PageRect() const {
    return window_->GetControlRect(kMainPageFrameId);
}

void CTarnwickDlg::CreatePage(IPage& page, const ui::Rect& rect) {
    if (!page.Create(*window_)) return;
    ui::Dialog& pageWindow = *page.Window();
    pageWindow.SetBackgroundColour(settings_->backgroundColour);
    page.SetNavigationCallback([this](ButtonType button) { OnButton(button); });
    pageWindow.Show(false);
    pageWindow.Move(rect);
}

void CTarnwickDlg::CreateAndAddPage(std::unique_ptr<IPage> page, const ui::Rect& rect) {
    CreatePage(*page, rect);
    if (page->Window() == nullptr) return;
    page->SetErrorCallback([this](const std::wstring& title, const std::wstring& text) {
        ShowErrorPage(title, text);
    });
    pages.push_back(std::move(page));
}

bool CTarnwickDlg::CreateInitialPages() {
    const ui::Rect rect = PageRect();
    errorPage = std::make_unique<ErrorPage>(languageManager);
    CreatePage(*errorPage, rect);

    if (settings_->btPageSet) {
        CreateAndAddPage(std::make_unique<LanguagePageBT>(languageManager), rect);
    } else {
        CreateAndAddPage(std::make_unique<LanguagePage>(languageManager), rect);
    }
    auto loading = std::make_unique<LoadingPage>(languageManager);
    // Runs on the thread of the download that ended last: the offers wait in `delivered_` for
    // the message, which the window handles on its own thread.
    loading->SetLoadedCallback(
        [this, target = window_->Target()](std::vector<std::shared_ptr<Package>> offers) {
            {
                const std::lock_guard<std::mutex> lock(deliveredLock_);
                delivered_ = std::move(offers);
            }
            target->PostMessage(WM_LOAD_COMPLETE, 0, 0);
        });
    CreateAndAddPage(std::move(loading), rect);

    currentIndex = 0;
    if (pages.empty()) return false;
    ui::Dialog& first = *pages.front()->Window();
    first.Show(true);
    first.Focus();
    if (pageShown_) pageShown_(*pages.front());
    return true;
}

std::wstring CTarnwickDlg::PageNameAt(int index) const {
    const IPage* page = PageAt(index);
    return page ? page->GetPageName() : std::wstring();
}

void CTarnwickDlg::NavigateTo(int index) {
    IPage* target = PageAt(index);
    if (target == nullptr) return;
    IPage& page = *target;
    page.Window()->Show(true);
    page.Window()->Focus();
    if (IPage* current = PageAt(currentIndex); current != nullptr && current != target) {
        current->Window()->Show(false);
    }
    currentIndex = index;
    page.OnNavigateToPage();

    const std::wstring name = page.GetPageName();
    // While files arrive the window cannot be closed from its menu; at the end it can again.
    if (name == page_name::kDownloadPageDlm || name == page_name::kDownloadPageIsv) {
        window_->RemoveSystemMenuItem(ui::kScClose);
    } else if (name == page_name::kFinishPageDlm || name == page_name::kFinishPageIsv) {
        AppendCloseItem();
    }
    platform::WriteDebugOutput(name + L"\n");
    if (pageShown_) pageShown_(page);
}

void CTarnwickDlg::ShowErrorPage(const std::wstring& title, const std::wstring& text) {
    if (IPage* current = PageAt(currentIndex)) current->Window()->Show(false);
    errorPage->SetErrorTexts(title, text);
    errorPage->RefreshControls();
    if (ui::Dialog* errorWindow = errorPage->Window()) {
        errorWindow->Show(true);
        errorWindow->Focus();
    }
    errorShown = true;
    AppendCloseItem();
    if (pageShown_) pageShown_(*errorPage);
}

void CTarnwickDlg::AppendCloseItem() {
    // Only where it is missing, so the menu never shows Close twice.
    if (!ui::HasSystemMenuItem(*window_, ui::kScClose)) {
        window_->AppendSystemMenuItem(ui::kScClose, kCloseMenuText);
    }
}

void CTarnwickDlg::OnButton(ButtonType button) {
    const int i = currentIndex;
    switch (button) {
        case ButtonType::Next:
            if (i == 0 && cameBack) {
                // The configuration is in already: past the loading page.
                NavigateTo(2);
            } else if (i == 0) {
                CreateMainPackage();
                NavigateTo(1);
            } else {
                NavigateTo(i + 1);
            }
            break;
        case ButtonType::Accept:
            FollowOfferFlow();
            break;
        case ButtonType::Decline:
        case ButtonType::SkipAll:
            if (button == ButtonType::SkipAll) flow.OnSkipAll();
            if (flow.offerIndex >= 0 && flow.offerIndex < static_cast<int>(packages.size())) {
                flow.OnDecline(*packages[static_cast<std::size_t>(flow.offerIndex)]);
            }
            FollowOfferFlow();
            break;
        case ButtonType::Exit:
            window_->EndDialog(1);
            break;
        case ButtonType::Finish:
            DeleteTemporaryFolder(settings_->tempFolder);
            window_->EndDialog(1);
            break;
        case ButtonType::Back:
            cameBack = true;
            NavigateTo(i == 2 ? 0 : i - 1);
            break;
    }
}

void CTarnwickDlg::FollowOfferFlow() {
    const int skipped = flow.CountOffersToSkip(
        currentIndex, [this](int index) { return PageNameAt(index); }, packages, *settings_);
    NavigateTo(currentIndex + 1 + skipped);
}

void CTarnwickDlg::CreateMainPackage() {
    // The download manager knows nothing of its product yet; the installer names its own.
    const bool installer = settings_->wizardType == kWizardTypeIsv;
    settings_->mainPackage =
        Package::CreateMain(*settings_, BuildApiRequestBase(*settings_),
                            installer ? WideToUtf8(settings_->productId) : std::string(),
                            installer ? WideToUtf8(settings_->productCfl) : std::string(),
                            installer ? WideToUtf8(settings_->productName) : std::string(),
                            installer ? WideToUtf8(settings_->productCh) : std::string());
    settings_->mainPackage->SendEvent(kEventStarted, nullptr);
}

void CTarnwickDlg::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == WM_LOAD_COMPLETE) OnLoadCompleteMessage();
}

void CTarnwickDlg::OnLoadCompleteMessage() {
    {
        const std::lock_guard<std::mutex> lock(deliveredLock_);
        packages = std::move(delivered_);
    }
    // Texts that name the product are made again with the configured title.
    languageManager->SetLanguage(settings_->languageName);
    const bool downloadManager = settings_->wizardType == kWizardTypeDlm;
    if (downloadManager) {
        window_->SetImage(kMainProductIconId, settings_->mainImage);
        window_->ShowControl(kMainProductIconId, true);
        window_->SetText(kMainTitleLabelId, settings_->productName);
        window_->SetTitle(settings_->productName + kSetupTitleSuffix);
        window_->ShowControl(kMainTitleLabelId, true);
    }
    if (settings_->mainPackage) {
        settings_->mainPackage->ReinitMain(
            BuildApiRequestBase(*settings_),
            WideToUtf8(downloadManager ? settings_->productName : settings_->productId),
            WideToUtf8(settings_->productCfl), WideToUtf8(settings_->productName),
            WideToUtf8(settings_->productCh));
    }

    const ui::Rect rect = PageRect();
    if (settings_->btPageSet) {
        if (settings_->btClassicOptions) {
            CreateAndAddPage(std::make_unique<WarningPageBTClassic>(languageManager), rect);
        }
        CreateAndAddPage(std::make_unique<LicensePageIsv>(languageManager), rect);
    } else {
        CreateAndAddPage(std::make_unique<WelcomePageIsv>(languageManager), rect);
    }
    for (const std::shared_ptr<Package>& package : packages) {
        CreateAndAddPage(std::make_unique<ProductPage>(languageManager, package), rect);
    }
    if (settings_->btClassicOptions) {
        CreateAndAddPage(std::make_unique<OptionsPageBTClassic>(languageManager), rect);
        CreateAndAddPage(std::make_unique<ConfigurationsPageBTClassic>(languageManager), rect);
    }
    AddDownloadAndFinishPages(rect);
    OnButton(ButtonType::Next);
}

void CTarnwickDlg::AddDownloadAndFinishPages(const ui::Rect& rect) {
    std::unique_ptr<FinishPage> finish;
    if (settings_->wizardType == kWizardTypeDlm) {
        CreateAndAddPage(std::make_unique<DownloadPageDlm>(languageManager), rect);
        finish = std::make_unique<FinishPageDlm>(languageManager);
    } else if (settings_->wizardType == kWizardTypeIsv) {
        auto download = std::make_unique<DownloadPageIsv>(languageManager);
        // While the installers run, closing the wizard asks whether to leave them to finish.
        download->installStartedCallback = [this] { downloadsRunning = true; };
        download->installFinishedCallback = [this] { downloadsRunning = false; };
        CreateAndAddPage(std::move(download), rect);
        finish = std::make_unique<FinishPageIsv>(languageManager);
    } else {
        return;
    }
    finish->SetMainWindow(window_);
    CreateAndAddPage(std::move(finish), rect);
}

void CTarnwickDlg::OnSysCommand(unsigned command) {
    if (command != ui::kIdmAboutBox) return;
    CAboutDlg about(settings_->programVersion);
    about.DoModal(backend_);
}

bool CTarnwickDlg::ConfirmClose() {
    if (errorShown) return true;
    const int last = static_cast<int>(pages.size()) - 1;
    if (currentIndex >= last && pages.size() != 2) return true;
    const std::wstring question =
        languageManager->GetText(downloadsRunning ? kQuitWhileInstallingKey : kExitQuestionKey);
    return ui::GetMessageBoxes()->Show(question, L"", ui::kMbOkCancel | ui::kMbIconQuestion) ==
           ui::kIdOk;
}

void CTarnwickDlg::ReportClosed(Package& package) {
    package.SendEvent(kEventWizardClosed, nullptr);
    package.WaitForEvents();
}

ui::CloseAction CTarnwickDlg::OnClose() {
    if (!ConfirmClose()) return ui::CloseAction::KeepOpen;
    // Another wizard of this page set may start while this one finishes its reports.
    instanceMutex.reset();
    window_->Show(false);
    settings_->closing = true;
    DownloadManager::Instance()->cancelRequested = true;
    const std::vector<std::shared_ptr<Package>> shown = settings_->shownPackages;
    for (const std::shared_ptr<Package>& package : shown) ReportClosed(*package);
    if (settings_->mainPackage) ReportClosed(*settings_->mainPackage);
    DeleteTemporaryFolder(settings_->tempFolder);
    return ui::CloseAction::Close;
}

std::optional<ui::ControlColours> CTarnwickDlg::OnControlColour(int controlId) {
    if (controlId == kMainFooterBandId) return ui::ControlColours{settings_->accentColour, true};
    return std::nullopt;
}
