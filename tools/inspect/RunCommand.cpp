#include "RunCommand.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "Arguments.h"
#include "InspectServices.h"
#include "Scenario.h"
#include "TimerWindow.h"
#include "app/CTarnwickDlg.h"
#include "app/ConfigurationManager.h"
#include "app/IPage.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "ui/Backend.h"
#include "ui/MessageBoxes.h"
#include "ui/headless/HeadlessBackend.h"

#ifdef _WIN32
#include "ui/win32/Win32Backend.h"
#else
#include "platform/posix/CurlWinHttp.h"
#include "platform/posix/CurlWinInet.h"
#endif
#ifdef TARNWICK_INSPECT_QT
#include "ui/qt/QtBackend.h"
#endif

namespace inspect {
namespace {

using Line = nlohmann::ordered_json;

constexpr int kScenarioFailed = 3;
constexpr int kDefaultTimeoutSeconds = 120;

std::string Utf8(const std::wstring& text) {
    return platform::EncodeUtf8(text);
}

// The controls that show a text to the user.
bool CarriesText(ui::ControlKind kind) {
    switch (kind) {
        case ui::ControlKind::EtchedLine:
        case ui::ControlKind::GreyFrame:
        case ui::ControlKind::ProgressBar:
        case ui::ControlKind::ImageStatic:
            return false;
        default:
            return true;
    }
}

Line PageLine(IPage& page) {
    Line texts = Line::object();
    if (const ui::Dialog* window = page.Window()) {
        for (const ui::ControlTemplate& control : window->Template().controls) {
            if (!CarriesText(control.kind) || !window->IsControlVisible(control.id)) continue;
            const std::wstring text = window->GetText(control.id);
            if (!text.empty()) texts[std::to_string(control.id)] = Utf8(text);
        }
    }
    return Line{{"page", Utf8(page.GetPageName())}, {"texts", texts}};
}

// Every shell request of the run is printed, and none is carried out. Those the wizard turned
// down itself are printed as refused.
class PrintingShell : public platform::Shell {
public:
    bool Execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                 const std::wstring&) const override {
        PrintLine(Line{
            {"shell", {{"verb", Utf8(verb)}, {"file", Utf8(file)}, {"params", Utf8(parameters)}}}});
        return true;
    }
    void Refused(const std::wstring& verb, const std::wstring& file) const override {
        PrintLine(Line{{"shell", {{"verb", Utf8(verb)}, {"file", Utf8(file)}, {"refused", true}}}});
    }
};

int TimeoutSeconds(const Arguments& args) {
    const std::string text = args.GetOr("--timeout-s", std::to_string(kDefaultTimeoutSeconds));
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) {
        throw UsageError("--timeout-s needs a positive number of seconds, not " + text);
    }
    return value;
}

// Every exchange of the run, whatever it is for, reaches the operator's service and trusts its
// authority.
void InstallTransfers(const ApiEndpoint& endpoint, const std::string& caFile,
                      platform::Services& services) {
#ifdef _WIN32
    (void)endpoint, (void)caFile, (void)services;
#else
    const std::string host = platform::EncodeUtf8(endpoint.host);
    const platform::posix::CurlOptions options{
        caFile, {host + ":443:" + host + ":" + std::to_string(endpoint.port)}};
    services.winHttp = std::make_shared<platform::posix::CurlWinHttp>(options);
    services.winInet = std::make_shared<platform::posix::CurlWinInet>(options);
#endif
}

std::unique_ptr<ui::Backend> MakeBackend(const std::string& name) {
    static int argumentCount = 1;
    static char programName[] = "tarnwick-inspect";
    static char* arguments[] = {programName, nullptr};
    if (name == "headless") return std::make_unique<ui::headless::HeadlessBackend>();
#ifdef _WIN32
    if (name == "win32") return ui::win32::MakeWin32Backend();
#endif
#ifdef TARNWICK_INSPECT_QT
    if (name == "qt") {
        // Without a screen the windows are drawn off screen, for the pictures.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
            std::getenv("QT_QPA_PLATFORM") == nullptr) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        return ui::qt::MakeQtBackend(argumentCount, arguments);
    }
#endif
    (void)argumentCount, (void)arguments;
    throw UsageError("--ui " + name + " is not available in this build");
}

std::string DefaultBackend(bool scripted) {
#ifdef _WIN32
    return scripted ? "headless" : "win32";
#elif defined(TARNWICK_INSPECT_QT)
    return scripted ? "headless" : "qt";
#else
    (void)scripted;
    return "headless";
#endif
}

// One picture per page shown, numbered in the order shown and named by the page. A page shown
// before the window is on the screen is taken as soon as it is, by a hidden window's timer.
class Screenshots : public ui::DialogHandler {
public:
    Screenshots(ui::Backend& backend, std::string folder, CTarnwickDlg& wizard)
        : backend_(backend), folder_(std::move(folder)), wizard_(wizard) {
        timerWindow_ = StartTimerWindow(backend_, *this);
    }

    void Shown(IPage& page) {
        pending_ = page.GetPageName();
        TakePending();
    }
    void OnTimer(std::uintptr_t) override { TakePending(); }

    const std::optional<std::string>& Failure() const { return failure_; }

private:
    void TakePending() {
        ui::Dialog* window = wizard_.Window();
        if (!pending_ || failure_ || window == nullptr || !window->IsVisible()) return;
        const std::wstring pageName = *std::exchange(pending_, std::nullopt);
        ++count_;
        const std::string number = (count_ < 10 ? "0" : "") + std::to_string(count_);
        const std::string path = folder_ + "/" + number + "-" + Utf8(pageName) + ".png";
        std::string error;
        // An empty box where a letter should be is easy to miss in a picture.
        for (const std::string& problem : backend_.FontProblems(*window)) {
            failure_ = "a text of " + Utf8(pageName) + " cannot be drawn: " + problem;
        }
        if (!failure_ && !backend_.SaveScreenshot(*window, path, error))
            failure_ = path + ": " + error;
        if (failure_) window->EndDialog(-1);
    }

    ui::Backend& backend_;
    std::string folder_;
    CTarnwickDlg& wizard_;
    std::unique_ptr<ui::Dialog> timerWindow_;
    std::optional<std::wstring> pending_;
    std::optional<std::string> failure_;
    int count_ = 0;
};

}  // namespace

int RunRunCommand(const std::vector<std::string>& words) {
    const Arguments args(words,
                         {"--api", "--ca", "--scenario", "--ui", "--screenshots", "--machine",
                          "--wizard", "--timeout-s"},
                         {"--bt", "--bt-classic"});
    if (!args.Positional().empty()) throw UsageError("run takes no word " + args.Positional()[0]);
    const ApiEndpoint endpoint = ParseApiUrl(args.Get("--api"));
    const std::string caFile = args.GetOr("--ca", "");
    const std::chrono::seconds timeout(TimeoutSeconds(args));
    std::optional<std::vector<ScenarioStep>> steps;
    if (args.Has("--scenario")) {
        const std::optional<std::string> text = ReadWholeFile(args.Get("--scenario"));
        if (!text) throw UsageError("cannot read the scenario " + args.Get("--scenario"));
        steps = ParseScenario(*text);
    }
    const std::string backendName = args.GetOr("--ui", DefaultBackend(steps.has_value()));
    if (backendName == "headless" && !steps) {
        throw UsageError("--ui headless needs a --scenario: nobody could use its window");
    }
    if (args.Has("--screenshots") && backendName == "headless") {
        throw UsageError("--screenshots needs a backend that draws (--ui qt)");
    }
    if (args.Has("--wizard")) {
        const std::wstring name = WideArgument(args.Get("--wizard"), "--wizard");
        if (LookUpWizardType(name) == kWizardTypeUnknown) {
            throw UsageError("--wizard must be DLM or ISV, not " + args.Get("--wizard"));
        }
        ConfigurationManager::SelectWizardTypeName(name);
    }

    platform::Services services;
    services.https = MakeApiClient(endpoint, caFile);
    services.shell = std::make_shared<PrintingShell>();
    if (args.Has("--machine")) LoadMachineProfile(args.Get("--machine"), services);
    InstallTransfers(endpoint, caFile, services);
    platform::InstallServices(services);

    const std::unique_ptr<ui::Backend> backend = MakeBackend(backendName);
    const std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    if (args.Has("--bt")) settings->btPageSet = true;
    if (args.Has("--bt-classic")) settings->btPageSet = settings->btClassicOptions = true;
    UseApiEndpoint(*settings, endpoint);

    const auto boxes = std::make_shared<PrintedMessageBoxes>(
        steps ? nullptr : backend->GetMessageBoxes(),
        [](const std::wstring& text, const std::wstring& caption, int answer) {
            PrintLine(Line{{"box", Utf8(text)},
                           {"caption", Utf8(caption)},
                           {"answer", answer == ui::kIdOk ? "OK" : "Cancel"}});
        });
    const std::shared_ptr<ui::MessageBoxes> before = ui::InstallMessageBoxes(boxes);

    std::optional<std::string> failure;
    int result = 0;
    {
        CTarnwickDlg wizard(*backend, ConfigurationManager::WizardTypeName());
        std::optional<Screenshots> screenshots;
        if (args.Has("--screenshots")) {
            screenshots.emplace(*backend, args.Get("--screenshots"), wizard);
        }
        wizard.SetPageShownObserver([&](IPage& page) {
            PrintLine(PageLine(page));
            if (screenshots) screenshots->Shown(page);
        });
        std::optional<ScenarioRunner> runner;
        if (steps) {
            runner.emplace(std::move(*steps), wizard, boxes, timeout);
            runner->Start(*backend);
        }
        result = wizard.DoModal();
        if (screenshots) failure = screenshots->Failure();
        if (runner && !failure) failure = runner->Outcome();
    }
    ui::InstallMessageBoxes(before);
    if (failure) {
        PrintLine(Line{{"error", *failure}});
        return kScenarioFailed;
    }
    PrintLine(Line{{"end", result}});
    return 0;
}

}  // namespace inspect
