#pragma once

#include <functional>

#include "pages/DownloadPage.h"

// The installer's page: everything goes to the run's folder; the product's installer runs
// first and is waited for (its result decides between Next and the error page), then the
// offers' installers are started. The wizard's window hears when installers start and end, so
// that it can warn a user who closes it meanwhile.
class DownloadPageIsv : public DownloadPage {
public:
    explicit DownloadPageIsv(std::shared_ptr<LanguageManager> languageManager);

    std::function<void()> installStartedCallback;
    // Called when the product's installer has ended and after the last offer was started.
    std::function<void()> installFinishedCallback;

    std::wstring GetPageName() const override;

    // Runs the installer at the front of the queue: the product's is waited for through the
    // install timer, offers follow one another at once.
    void StartNextInstall();

protected:
    DownloadRequest RequestFor(const Package& package) const override;
    void ShowImage(CStaticFromImage& picture) override;
    void OnDownloaded(const std::shared_ptr<Package>& package, const std::wstring& path) override;
    void OnDownloadsDone() override;
    // Collects the product installer's result once it has ended.
    void OnInstallTimer() override;

private:
    void InstallFinished();
    // The install error page when the product failed, else Next.
    void MoveOn();

    // The product's installer being waited for.
    std::wstring startedMainInstaller;
};
