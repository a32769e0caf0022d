#include "pages/DownloadPage.h"

#include "api/AnalyticsEvent.h"
#include "api/TextConversion.h"
#include "api/UrlText.h"
#include "app/ConfigurationManager.h"
#include "download/DownloadProgress.h"
#include "session/Package.h"

namespace {

using ui::ControlKind;

constexpr unsigned kMarqueeIntervalMs = 30;
constexpr const char* kDownloadFailedPrefix = "DOWNLOAD FAILED: ";

}  // namespace

ui::DialogTemplate DownloadPage::PageTemplate(std::uint16_t templateId) {
    ui::DialogTemplate page;
    page.id = templateId;
    page.width = 336;
    page.height = 230;
    page.controls = BottomBandControls();
    page.controls.insert(
        page.controls.end(),
        {
            {kDownloadImageId, ControlKind::ImageStatic, {158, 33, 20, 20}, ui::kStyleNone, L""},
            {kDownloadTitleId,
             ControlKind::Static,
             {56, 77, 224, 8},
             ui::kStyleCentre,
             L"PROGRESS_TITLE placeholder"},
            {kDownloadDescriptionId,
             ControlKind::Static,
             {56, 97, 224, 51},
             ui::kStyleCentre,
             L"PROGRESS_DESC placeholder"},
            {kDownloadProgressId,
             ControlKind::ProgressBar,
             {12, 208, 313, 12},
             ui::kStyleNone,
             L""},
        });
    return page;
}

DownloadPage::DownloadPage(std::shared_ptr<LanguageManager> languageManager,
                           std::uint16_t templateId)
    : IPage(std::move(languageManager), PageTemplate(templateId)),
      settings(ConfigurationManager::Instance()) {}

void DownloadPage::OnInitDialog(ui::Dialog& dialog) {
    IPage::OnInitDialog(dialog);
    dialog.SetRange(kDownloadProgressId, 0, 100);
    localizedControls.emplace_back(kDownloadTitleId, "PROGRESS_TITLE");
    localizedControls.emplace_back(kDownloadDescriptionId, "PROGRESS_DESC");
    Localize();
    image.Attach(dialog, kDownloadImageId);
    ShowImage(image);
}

void DownloadPage::OnNavigateToPage() {
    downloadQueue.push_back(settings->mainPackage);
    for (const std::shared_ptr<Package>& package : settings->shownPackages) {
        // The partner's marker keeps the offer away for its no-show period, whatever the
        // user answered.
        if (package->partner.enabled) package->WriteNoShowDate();
    }
    for (const std::shared_ptr<Package>& package : settings->downloadQueue) {
        downloadQueue.push_back(package);
    }
    StartNextDownload();
}

std::wstring DownloadPage::FullUrl(const std::wstring& url) const {
    // An address with a scheme is complete even when its host has no dot (a machine on the
    // local network); the content base in front of it would only break it.
    const bool hasScheme = url.find(L"://") != std::wstring::npos;
    return hasScheme || IsUrl(url) ? url : settings->contentBaseUrl + url;
}

void DownloadPage::StartNextDownload() {
    // Closing the wizard starts nothing new; a download under way ends on its own.
    if (settings->closing || downloadQueue.empty() || !downloadQueue.front()) return;
    const Package& package = *downloadQueue.front();
    const DownloadRequest request = RequestFor(package);
    const Sha256Checksum checksum =
        package.isMain ? settings->productSha256 : package.downloadSha256;
    downloadTask = std::async(std::launch::async, [manager = DownloadManager::Instance(),
                                                   target = Window()->Target(), request, checksum] {
        return manager->DownloadFile(request.url, target, request.fileName,
                                     request.useTemporaryFolder, checksum);
    });
    Window()->SetTimer(kDownloadTimerId, kPollIntervalMs);
}

void DownloadPage::OnTimer(std::uintptr_t timerId) {
    if (timerId == kDownloadTimerId) {
        OnDownloadTimer();
    } else if (timerId == kInstallTimerId) {
        OnInstallTimer();
    }
}

void DownloadPage::OnDownloadTimer() {
    if (!IsReady(downloadTask)) return;
    Window()->KillTimer(kDownloadTimerId);
    const std::shared_ptr<Package> package = downloadQueue.front();
    downloadQueue.pop_front();
    const auto [succeeded, message] = downloadTask.get();
    if (succeeded) {
        OnDownloaded(package, DownloadManager::Instance()->lastDownloadedPath);
    } else {
        ReportFailure(*package, kDownloadFailedPrefix + WideToUtf8(message));
        if (package->isMain) mainFailed = true;
    }
    if (!downloadQueue.empty()) {
        StartNextDownload();
    } else {
        OnDownloadsDone();
    }
}

void DownloadPage::ReportFailure(Package& package, const std::string& text) {
    const bool countedAsDelivered = package.isMain && settings->mainFailureEvent;
    nlohmann::json extra = nlohmann::json::object();
    extra[kEventFailureKey] = text;
    package.SendEvent(countedAsDelivered ? kEventDelivered : kEventFailed, extra);
}

void DownloadPage::FinishWith(const char* titleKey, const char* textKey) {
    if (mainFailed && errorCallback) {
        errorCallback(languageManager->GetText(titleKey), languageManager->GetText(textKey));
    } else if (navigationCallback) {
        navigationCallback(ButtonType::Next);
    }
}

void DownloadPage::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) {
    if (message == WM_DOWNLOAD_PROGRESS) {
        OnProgress(wParam);
    } else if (message == WM_DOWNLOAD_SIZE_UNKNOWN) {
        SwitchToMarquee();
    }
}

void DownloadPage::OnProgress(std::uintptr_t percent) {
    // Above 100 % the size the server announced was wrong: the bar can only say "busy".
    if (percent > 100) {
        SwitchToMarquee();
        return;
    }
    if (indeterminate) LeaveMarquee();
    Window()->SetPos(kDownloadProgressId, static_cast<int>(percent));
}

void DownloadPage::SwitchToMarquee() {
    ui::Dialog& dialog = *Window();
    dialog.SetRange(kDownloadProgressId, 0, 100);
    dialog.SetPos(kDownloadProgressId, 0);
    dialog.SetMarquee(kDownloadProgressId, true, kMarqueeIntervalMs);
    indeterminate = true;
}

void DownloadPage::LeaveMarquee() {
    ui::Dialog& dialog = *Window();
    dialog.SetMarquee(kDownloadProgressId, false, 0);
    dialog.SetRange(kDownloadProgressId, 0, 100);
    dialog.SetPos(kDownloadProgressId, 0);
    indeterminate = false;
}
