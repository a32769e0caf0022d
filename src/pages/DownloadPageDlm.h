#pragma once

#include "pages/DownloadPage.h"

// The download manager's page: the product goes to the user's Downloads folder under its own
// name and is left for the finish page to open; the offers go to the run's folder and their
// installers are started one after another without waiting for any.
class DownloadPageDlm : public DownloadPage {
public:
    explicit DownloadPageDlm(std::shared_ptr<LanguageManager> languageManager);

    std::wstring GetPageName() const override;

    // Starts every queued offer's installer, then moves on.
    void StartNextInstall();

protected:
    DownloadRequest RequestFor(const Package& package) const override;
    void ShowImage(CStaticFromImage& picture) override;
    void OnDownloaded(const std::shared_ptr<Package>& package, const std::wstring& path) override;
    void OnDownloadsDone() override;

private:
    // The error page of a product that could not be downloaded, else Next.
    void MoveOn();
};
