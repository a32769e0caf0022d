#include "pages/DownloadPageIsv.h"

#include "api/AnalyticsEvent.h"
#include "api/TextConversion.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "session/Package.h"

DownloadPageIsv::DownloadPageIsv(std::shared_ptr<LanguageManager> languageManager)
    : DownloadPage(std::move(languageManager), 106) {}

std::wstring DownloadPageIsv::GetPageName() const {
    return page_name::kDownloadPageIsv;
}

void DownloadPageIsv::ShowImage(CStaticFromImage& picture) {
    picture.LoadFromResource(kImageBlobId, kImageBlobType);
}

DownloadPage::DownloadRequest DownloadPageIsv::RequestFor(const Package& package) const {
    const std::wstring url =
        package.isMain ? settings->productUrl : Utf8ToWide(package.downloadUrl);
    return {FullUrl(url), L"", true};
}

void DownloadPageIsv::OnDownloaded(const std::shared_ptr<Package>& package,
                                   const std::wstring& path) {
    if (package->isMain) settings->downloadedFilePath = path;
    installQueue.push_back({package, path});
}

void DownloadPageIsv::OnDownloadsDone() {
    if (installStartedCallback) installStartedCallback();
    SwitchToMarquee();
    StartNextInstall();
}

void DownloadPageIsv::StartNextInstall() {
    while (!installQueue.empty()) {
        const InstallEntry entry = installQueue.front();
        const InstallCommand command = PrepareInstall(entry, *settings, true);
        installTask = StartInstaller(command);
        if (entry.package->isMain) {
            startedMainInstaller = command.path;
            Window()->SetTimer(kInstallTimerId, kPollIntervalMs);
            return;
        }
        // Offers are not waited for: each counts as delivered once started.
        entry.package->SendEvent(kEventDelivered);
        installQueue.pop_front();
        if (installQueue.empty()) InstallFinished();
    }
    // Nothing arrived at all; with the product downloaded there is always its installer.
    MoveOn();
}

void DownloadPageIsv::OnInstallTimer() {
    if (!IsReady(installTask)) return;
    Window()->KillTimer(kInstallTimerId);
    InstallFinished();
    const auto [exitCode, message] = installTask.get();
    const std::shared_ptr<Package> package = installQueue.front().package;
    if (exitCode != 0) {
        ReportFailure(*package, ExecFailedText(message));
        mainFailed = true;
    } else {
        settings->downloadedFilePath = startedMainInstaller;
        package->SendEvent(kEventDelivered);
    }
    installQueue.pop_front();
    StartNextInstall();
}

void DownloadPageIsv::InstallFinished() {
    if (installFinishedCallback) installFinishedCallback();
}

void DownloadPageIsv::MoveOn() {
    FinishWith("PAGE_ERROR_TITLE", "PAGE_ERROR_TEXT");
}
