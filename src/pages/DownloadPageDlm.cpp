#include "pages/DownloadPageDlm.h"

#include "api/AnalyticsEvent.h"
#include "api/TextConversion.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "session/Package.h"

DownloadPageDlm::DownloadPageDlm(std::shared_ptr<LanguageManager> languageManager)
    : DownloadPage(std::move(languageManager), 110) {}

std::wstring DownloadPageDlm::GetPageName() const {
    return page_name::kDownloadPageDlm;
}

void DownloadPageDlm::ShowImage(CStaticFromImage& picture) {
    picture.SetImage(settings->mainImage);
}

DownloadPage::DownloadRequest DownloadPageDlm::RequestFor(const Package& package) const {
    if (package.isMain) return {settings->productUrl, settings->productFileName, false};
    return {FullUrl(Utf8ToWide(package.downloadUrl)), L"", true};
}

void DownloadPageDlm::OnDownloaded(const std::shared_ptr<Package>& package,
                                   const std::wstring& path) {
    if (package->isMain) {
        // The product is the user's to start from the finish page.
        settings->downloadedFilePath = path;
        package->SendEvent(kEventDelivered);
        return;
    }
    installQueue.push_back({package, path});
}

void DownloadPageDlm::OnDownloadsDone() {
    if (installQueue.empty()) {
        MoveOn();
    } else {
        StartNextInstall();
    }
}

void DownloadPageDlm::StartNextInstall() {
    // Offers are not waited for: each counts as delivered once started.
    while (!installQueue.empty()) {
        const InstallEntry entry = installQueue.front();
        installTask = StartInstaller(PrepareInstall(entry, *settings, false));
        entry.package->SendEvent(kEventDelivered);
        installQueue.pop_front();
    }
    // Each launch returns once its program has started; the last one must have, before Finish
    // may take the run's folder, and the program in it, away.
    if (installTask.valid()) installTask.wait();
    MoveOn();
}

void DownloadPageDlm::MoveOn() {
    FinishWith("PAGE_DOWNLOAD_ERROR_TITLE", "PAGE_DOWNLOAD_ERROR_DESC");
}
