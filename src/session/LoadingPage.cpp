#include "session/LoadingPage.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "api/DownloadedPicture.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "download/DownloadManager.h"
#include "session/ApiManager.h"
#include "session/ConfigurationResponse.h"
#include "session/Package.h"
#include "ui/Image.h"

namespace {

using ui::ControlKind;

constexpr int kSeparatorId = 1009;
constexpr int kHiddenFrameId = 1015;
constexpr unsigned kMarqueeStepMs = 30;

constexpr const char* kConfigurationErrorTitle = "PAGE_CONFIGURATION_ERROR_TITLE";
constexpr const char* kConfigurationErrorText = "PAGE_CONFIGURATION_ERROR_DESC";

}  // namespace

struct LoadingPage::LoadState {
    std::mutex pendingLock;
    // Downloads not yet over; guarded by pendingLock.
    int pendingImages = 0;
    // The offers to deliver; guarded by pendingLock.
    PackageList packages;
    // Guarded by pendingLock, and called while it is held, so it runs once and never after
    // the page went.
    LoadedCallback loadedCallback;
    // The page is gone; guarded by pendingLock.
    bool closed = false;
    // The main product came without a name or an address. Written by the worker before it
    // posts WM_REQUEST_COMPLETE.
    std::atomic<bool> configurationFailed{false};
};

ui::DialogTemplate LoadingPage::PageTemplate() {
    ui::DialogTemplate page;
    page.id = 102;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {kSeparatorId, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {kAccentBandId, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {kHiddenFrameId, ControlKind::GreyFrame, {0, 0, 336, 198}, ui::kStyleHidden, L""},
        {kLoadingProgressId, ControlKind::ProgressBar, {12, 93, 313, 12}, ui::kStyleNone, L""},
    };
    return page;
}

LoadingPage::LoadingPage(std::shared_ptr<LanguageManager> languageManager)
    : IPage(std::move(languageManager), PageTemplate()), state(std::make_shared<LoadState>()) {}

LoadingPage::~LoadingPage() {
    // The worker writes the settings and posts to the window: both must be over before the
    // window and the wizard that owns the settings go.
    if (result.valid()) result.wait();
    const std::lock_guard<std::mutex> lock(state->pendingLock);
    state->closed = true;
    state->loadedCallback = nullptr;
}

void LoadingPage::SetLoadedCallback(LoadedCallback callback) {
    const std::lock_guard<std::mutex> lock(state->pendingLock);
    state->loadedCallback = std::move(callback);
}

std::wstring LoadingPage::GetPageName() const {
    return page_name::kLoadingPage;
}

void LoadingPage::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    (void)wParam, (void)lParam;
    if (message == WM_REQUEST_COMPLETE) OnRequestComplete();
}

void LoadingPage::OnNavigateToPage() {
    ui::Dialog* dialog = Window();
    if (dialog == nullptr || started) return;
    started = true;
    dialog->SetRange(kLoadingProgressId, 0, 100);
    dialog->SetPos(kLoadingProgressId, 0);
    dialog->SetMarquee(kLoadingProgressId, true, kMarqueeStepMs);

    const std::shared_ptr<ui::MessageTarget> target = dialog->Target();
    try {
        result = std::async(std::launch::async, &LoadingPage::RunWorker, state, target,
                            ConfigurationManager::Instance());
    } catch (const std::system_error&) {
        // No thread for the worker: the run goes on as if the request had failed.
        std::promise<PackageList> failed;
        failed.set_exception(std::current_exception());
        result = failed.get_future();
        target->PostMessage(WM_REQUEST_COMPLETE, 0, 0);
    }
}

LoadingPage::PackageList LoadingPage::RunWorker(std::shared_ptr<LoadState> state,
                                                std::shared_ptr<ui::MessageTarget> page,
                                                std::shared_ptr<ConfigurationManager> settings) {
    PackageList packages;
    std::exception_ptr failure;
    try {
        const nlohmann::json response = ApiManager::Instance()->RequestConfiguration();
        ConfigurationResult applied = ApplyConfigurationResponse(response, *settings);
        if (applied.configurationFailed) {
            state->configurationFailed = true;
        } else {
            packages = std::move(applied.packages);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Posted whatever happened: the page waits for nothing else.
    page->PostMessage(WM_REQUEST_COMPLETE, 0, 0);
    if (failure) std::rethrow_exception(failure);
    return packages;
}

void LoadingPage::OnRequestComplete() {
    if (!result.valid()) return;
    // The worker posted just before it ended; taking the future waits for that end.
    std::future<PackageList> finished = std::move(result);
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    if (state->configurationFailed) {
        ShowConfigurationError();
        return;
    }
    PackageList packages;
    try {
        packages = finished.get();
    } catch (...) {
        if (settings->wizardType == kWizardTypeDlm) {
            ShowConfigurationError();
            return;
        }
        // The installer still installs its product, only without offers.
    }

    {
        const std::lock_guard<std::mutex> lock(state->pendingLock);
        state->packages = packages;
        state->pendingImages = static_cast<int>(packages.size());
    }
    bool downloading = !packages.empty();
    if (settings->wizardType == kWizardTypeDlm && !settings->productImageUrl.empty()) {
        {
            const std::lock_guard<std::mutex> lock(state->pendingLock);
            ++state->pendingImages;
        }
        downloading = true;
        StartIconDownload(settings);
    }
    if (!downloading) {
        const std::lock_guard<std::mutex> lock(state->pendingLock);
        if (state->loadedCallback) state->loadedCallback(state->packages);
        return;
    }
    for (const std::shared_ptr<Package>& package : packages) {
        try {
            package->DownloadImage(*settings, [state = state] { ImageFinished(*state); });
        } catch (const std::system_error&) {
            // No thread for this picture: the offer goes on without one.
            ImageFinished(*state);
        }
    }
}

void LoadingPage::StartIconDownload(const std::shared_ptr<ConfigurationManager>& settings) {
    auto iconArrived = [state = state, settings](DownloadBuffer bytes) {
        std::shared_ptr<ui::Image> icon = bytes ? DownloadedPicture(std::move(*bytes)) : nullptr;
        {
            const std::lock_guard<std::mutex> lock(state->pendingLock);
            // Once the page is gone the wizard is closing and lets go of the icon; it must
            // not get one back.
            if (icon && !state->closed) settings->mainImage = std::move(icon);
        }
        // Counted whether an icon came or not: a failed icon must not hold the run up.
        ImageFinished(*state);
    };
    try {
        DownloadManager::Instance()->DownloadToMemoryAsync(settings->productImageUrl,
                                                           std::move(iconArrived));
    } catch (const std::system_error&) {
        ImageFinished(*state);
    }
}

void LoadingPage::ImageFinished(LoadState& state) {
    const std::lock_guard<std::mutex> lock(state.pendingLock);
    if (--state.pendingImages == 0 && state.loadedCallback) state.loadedCallback(state.packages);
}

void LoadingPage::ShowConfigurationError() {
    if (!errorCallback) return;
    errorCallback(languageManager->GetText(kConfigurationErrorTitle),
                  languageManager->GetText(kConfigurationErrorText));
}
