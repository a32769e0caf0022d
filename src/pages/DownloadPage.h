#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>

#include "app/CStaticFromImage.h"
#include "app/IPage.h"
#include "download/DownloadManager.h"
#include "download/InstallerExecution.h"

class ConfigurationManager;
class Package;

// Whether the task's result can be taken without waiting: what the page's timers poll for.
template <typename Result>
bool IsReady(const std::future<Result>& task) {
    return task.valid() && task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

inline constexpr int kDownloadImageId = 1016;
inline constexpr int kDownloadTitleId = 1025;
inline constexpr int kDownloadDescriptionId = 1026;
inline constexpr int kDownloadProgressId = 1043;

// Polls the running download.
inline constexpr std::uintptr_t kDownloadTimerId = 0x1000;
// Polls the installer page set's product installer.
inline constexpr std::uintptr_t kInstallTimerId = 0x1002;
inline constexpr unsigned kPollIntervalMs = 100;

// What the page works through once it is shown: the main product, then every accepted offer,
// downloaded one at a time with the progress on its bar, then their installers run. The user
// has nothing to do here; the page moves the wizard on by itself, to the next page or to the
// error page. The two page sets differ in where files go, what is installed and the error
// texts: they fill in the hooks below.
class DownloadPage : public IPage {
public:
    // Templates 110 and 106 differ in their id only.
    static ui::DialogTemplate PageTemplate(std::uint16_t templateId);

    void OnInitDialog(ui::Dialog& dialog) override;
    // Puts the main product and the accepted offers into the queue and starts the first
    // download; the no-show dates of the partner offers the user saw are written first.
    void OnNavigateToPage() override;
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnTimer(std::uintptr_t timerId) override;
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }

protected:
    DownloadPage(std::shared_ptr<LanguageManager> languageManager, std::uint16_t templateId);

    // Where one package is fetched from and to.
    struct DownloadRequest {
        std::wstring url;
        // Empty: the URL's last segment.
        std::wstring fileName;
        bool useTemporaryFolder = true;
    };
    virtual DownloadRequest RequestFor(const Package& package) const = 0;
    // The picture above the texts.
    virtual void ShowImage(CStaticFromImage& image) = 0;
    // A download arrived at `path`.
    virtual void OnDownloaded(const std::shared_ptr<Package>& package,
                              const std::wstring& path) = 0;
    // Every download is handled.
    virtual void OnDownloadsDone() = 0;
    virtual void OnInstallTimer() {}

    // `url` when it is a full address, else the content base followed by it.
    std::wstring FullUrl(const std::wstring& url) const;
    void StartNextDownload();
    // Reports a failure of `package` with `text`: the main product as delivered where the
    // campaign wants its failures counted so, everything else as failed.
    void ReportFailure(Package& package, const std::string& text);
    // The run's end: the error page with the texts of these keys when the main product failed
    // (and an error page is wired), else Next.
    void FinishWith(const char* titleKey, const char* textKey);
    void SwitchToMarquee();
    void LeaveMarquee();

    std::shared_ptr<ConfigurationManager> settings;
    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    bool indeterminate = false;
    std::future<DownloadResult> downloadTask;
    std::future<LaunchResult> installTask;
    bool mainFailed = false;
    std::deque<std::shared_ptr<Package>> downloadQueue;
    InstallQueue installQueue;
    CStaticFromImage image;

private:
    void OnDownloadTimer();
    void OnProgress(std::uintptr_t percent);
};
