#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/ButtonType.h"
#include "app/IPage.h"
#include "app/OfferFlow.h"
#include "app/SingleInstanceGuard.h"
#include "ui/Backend.h"
#include "ui/Dialog.h"
#include "ui/DialogHandler.h"
#include "ui/MessageTarget.h"

class ConfigurationManager;
class ErrorPage;
class LanguageManager;
class Package;

// Posted to the wizard's window once the loading page handed over the offers.
inline constexpr unsigned WM_LOAD_COMPLETE = ui::kWmUser + 3;

// Menu texts and the version label of the about box.
inline constexpr const wchar_t* kAboutMenuText = L"&About Tarnwick...";
inline constexpr const wchar_t* kCloseMenuText = L"Close";
inline constexpr const wchar_t* kInvalidWizardTypeText = L"Invalid wizard type";
// The language keys of the close question: downloads may be lost, or installers are running.
inline constexpr const char* kExitQuestionKey = "MSG_EXIT";
inline constexpr const char* kQuitWhileInstallingKey = "PROGRESS_QUIT";

// The one window of the wizard. It stacks the pages on the frame of its template, shows one at
// a time and moves between them on the buttons the pages report; it builds the sequence in two
// stages (language and loading pages first, the rest once the offers are in), asks before the
// user closes a run that is not over, and reports the run's end for every offer that was shown
// and the main product.
class CTarnwickDlg : public ui::DialogHandler {
public:
    // The wizard of the page set `wizardTypeName`, on the settings' page set, with the windows of
    // `backend`.
    CTarnwickDlg(ui::Backend& backend, std::wstring wizardTypeName);
    // Pages first, then the pictures the settings and the packages still hold.
    ~CTarnwickDlg() override;
    CTarnwickDlg(const CTarnwickDlg&) = delete;
    CTarnwickDlg& operator=(const CTarnwickDlg&) = delete;

    // Makes the window and runs it until the wizard ends; the dialog's result. The run's
    // temporary folder is gone afterwards if nothing arrived in it.
    int DoModal();

    // Told of each page the user is shown, the error page included, right after it became
    // current; for the operator's tool.
    using PageShownObserver = std::function<void(IPage& page)>;
    void SetPageShownObserver(PageShownObserver observer) { pageShown_ = std::move(observer); }

    // The window while it exists; null before DoModal and after it.
    ui::Dialog* Window() const { return window_; }
    // The page the user sees: the error page once it showed, else the current page; null before
    // the first page.
    IPage* CurrentPage() const;

    // -- Messages of the window
    void OnInitDialog(ui::Dialog& dialog) override;
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnSysCommand(unsigned command) override;
    ui::CloseAction OnClose() override;
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

    // -- The page sequence
    // Makes the page's window on `rect`, hidden, on the wizard's background colour, with its
    // navigation reaching OnButton.
    void CreatePage(IPage& page, const ui::Rect& rect);
    // CreatePage, the error callback, and the page joins the sequence.
    void CreateAndAddPage(std::unique_ptr<IPage> page, const ui::Rect& rect);
    // The error page and the first two pages; false when no page could be made.
    bool CreateInitialPages();
    // Shows the page at `index`; an index past the last does nothing.
    void NavigateTo(int index);
    void ShowErrorPage(const std::wstring& title, const std::wstring& text);
    void OnButton(ButtonType button);
    // The offers are in: the rest of the sequence, then on to the page after the loading page.
    void OnLoadCompleteMessage();

private:
    // The frame's rectangle in the window's client area, where every page goes.
    ui::Rect PageRect() const;
    // The page at `index` of the sequence; null past either end.
    IPage* PageAt(int index) const;
    std::wstring PageNameAt(int index) const;
    // Gives the system menu its Close item back where the user may close the window again.
    void AppendCloseItem();
    // The page set's download page and finish page, at the end of the sequence.
    void AddDownloadAndFinishPages(const ui::Rect& rect);
    // The main product's package, reported as started.
    void CreateMainPackage();
    // Accept, Decline and Skip All: the offer flow decides how many offer pages to pass over.
    void FollowOfferFlow();
    // Asks before closing where the run is not over; false when the user keeps the wizard.
    bool ConfirmClose();
    // Reports the run's end for `package` and waits until its events are out.
    static void ReportClosed(Package& package);

    ui::Backend& backend_;
    std::wstring wizardTypeName_;
    std::shared_ptr<ConfigurationManager> settings_;
    std::shared_ptr<LanguageManager> languageManager;
    std::unique_ptr<ui::Dialog> windowOwner_;
    // Also set while the window is being made.
    ui::Dialog* window_ = nullptr;

    std::vector<std::unique_ptr<IPage>> pages;
    int currentIndex = -1;
    std::unique_ptr<ErrorPage> errorPage;
    bool errorShown = false;
    bool downloadsRunning = false;
    bool cameBack = false;
    // The offers the loading page delivered, in order.
    std::vector<std::shared_ptr<Package>> packages;
    OfferFlow flow;
    std::unique_ptr<SingleInstanceGuard> instanceMutex;
    PageShownObserver pageShown_;

    // The loading page hands the offers over on a download thread; the window takes them when
    // the message that follows arrives.
    std::mutex deliveredLock_;
    std::vector<std::shared_ptr<Package>> delivered_;
};
