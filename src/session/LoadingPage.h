#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/IPage.h"
#include "ui/MessageTarget.h"

class ConfigurationManager;
class Package;

inline constexpr int kLoadingProgressId = 1043;

// Posted to the loading page by its worker once the configuration work has ended, whether it
// produced offers, an empty list or a failure.
inline constexpr unsigned WM_REQUEST_COMPLETE = ui::kWmUser + 4;

// Receives the offers that passed the rules, in order, once their pictures and the product's
// icon have arrived (or failed to).
using LoadedCallback = std::function<void(std::vector<std::shared_ptr<Package>>)>;

// The second page of every run: while a marquee moves, a worker asks the API for the
// configuration, applies it and judges its offers; the page then fetches the product's icon
// and every offer's picture in memory and hands the offers on, exactly once. A configuration
// that cannot be had ends the download manager's run on the error page and lets the
// installer's run go on without offers.
class LoadingPage : public IPage {
public:
    explicit LoadingPage(std::shared_ptr<LanguageManager> languageManager);
    // Waits for the worker; picture downloads still running afterwards reach nobody.
    ~LoadingPage() override;

    // Template 102.
    static ui::DialogTemplate PageTemplate();

    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Starts the marquee and the worker; the page does its work once, however often it is shown.
    void OnNavigateToPage() override;
    void SetNavigationCallback(NavigationCallback callback) override {
        navigationCallback = std::move(callback);
    }
    void SetErrorCallback(ErrorCallback callback) override { errorCallback = std::move(callback); }
    // Called on the thread of whichever download ends last, or on the page's own thread when
    // there is nothing to download.
    void SetLoadedCallback(LoadedCallback callback);
    std::wstring GetPageName() const override;

private:
    using PackageList = std::vector<std::shared_ptr<Package>>;
    // What the worker and the downloads share with the page. They hold this rather than the
    // page, so a page that is gone is never called back.
    struct LoadState;

    static PackageList RunWorker(std::shared_ptr<LoadState> state,
                                 std::shared_ptr<ui::MessageTarget> page,
                                 std::shared_ptr<ConfigurationManager> settings);
    // One download is over; the last one delivers the offers.
    static void ImageFinished(LoadState& state);

    void OnRequestComplete();
    void StartIconDownload(const std::shared_ptr<ConfigurationManager>& settings);
    void ShowConfigurationError();

    NavigationCallback navigationCallback;
    ErrorCallback errorCallback;
    std::shared_ptr<LoadState> state;
    // The worker's offers, or what made it fail.
    std::future<PackageList> result;
    bool started = false;
};
