// Runs of the page flow before the downloads: the sequence, the offer flow, closing, one wizard
// per page set, and scenarios that do not fit.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "wizard/WizardRunFixture.h"

namespace {

using namespace wizard_run;

// Back from the first page after the loading page returns to the language page; Next from there
// goes straight back, without asking the API again and without a second start event. The BT
// page set has the page with Back there: its license page.
TEST_F(WizardRunTest, BackAfterLoadingAndNextAgainAskNothingTwice) {
    Configure(Configuration({Offer("alpha", 1)}));
    const RunOutput run =
        RunWizard({Wait("LanguagePageBT"), Click(kNext), Wait("LicensePage"), Click(kBack),
                   Wait("LanguagePageBT"), Click(kNext), Wait("LicensePage"), Click(kAgree),
                   Wait("ProductPage"), Click(kAccept), Wait("FinishPageDLM"), Close()},
                  {"--bt"});
    EXPECT_EQ(run.Pages(), (std::vector<std::string>{"LanguagePageBT", "LoadingPage", "LicensePage",
                                                     "LanguagePageBT", "LicensePage", "ProductPage",
                                                     "DownloadPageDLM", "FinishPageDLM"}));
    EXPECT_EQ(Requests("/o"), 1);
    EXPECT_EQ(EventsWithCode(1), (std::vector<Event>{{1, "", ""}}));
}

// The BT classic set: the warning before the license, the options after the offers; Back on
// the configurations page returns to the options.
TEST_F(WizardRunTest, TheBtClassicSetWrapsTheOffersInItsPages) {
    Configure(Configuration({Offer("a", 1)}));
    const RunOutput run = RunWizard(
        {Wait("LanguagePageBT"), Click(kNext), Wait("WarningPageBTClassic"), Click(kNext),
         Wait("LicensePage"), Click(kAgree), Wait("ProductPage"), Click(kAccept),
         Wait("OptionsPageBTClassic"), Click(kNext), Wait("ConfigurationsPageBTClassic"),
         Click(kBack), Wait("OptionsPageBTClassic"), Click(kNext),
         Wait("ConfigurationsPageBTClassic"), Click(kNext), Wait("FinishPageDLM"), Close()},
        {"--bt-classic"});
    EXPECT_EQ(run.Pages(), (std::vector<std::string>{
                               "LanguagePageBT", "LoadingPage", "WarningPageBTClassic",
                               "LicensePage", "ProductPage", "OptionsPageBTClassic",
                               "ConfigurationsPageBTClassic", "OptionsPageBTClassic",
                               "ConfigurationsPageBTClassic", "DownloadPageDLM", "FinishPageDLM"}));
    EXPECT_TRUE(run.Boxes().empty()) << "the last page closes without a question";
}

// Closing before the last page asks first; Cancel keeps the wizard. OK ends the run: the main
// product, once it exists, is reported closed, and the run's folder goes.
TEST_F(WizardRunTest, ClosingOnTheLanguagePageAsksAndCleansUp) {
    Configure(Configuration({Offer("alpha", 1)}));
    RunOutput run = RunWizard({Wait("LanguagePage"), Answer("Cancel"), Close(),
                               Wait("LanguagePage"), Answer("OK"), Close()});
    ASSERT_EQ(run.Boxes().size(), 2u);
    EXPECT_EQ(run.Boxes()[0],
              (json{{"box", kExitQuestion}, {"caption", ""}, {"answer", "Cancel"}}));
    EXPECT_EQ(run.Boxes()[1]["answer"], "OK");
    EXPECT_EQ(run.End(), json(2));
    EXPECT_EQ(Requests("/o"), 0) << "nothing is asked before the first Next";
    EXPECT_TRUE(Events().empty()) << "there is no main product yet";
    EXPECT_TRUE(LeftInTemp().empty());

    // Back on the language page once the product is known.
    Server().Reset();
    Configure(Configuration({Offer("alpha", 1)}));
    run = RunWizard({Wait("LanguagePageBT"), Click(kNext), Wait("LicensePage"), Click(kBack),
                     Wait("LanguagePageBT"), Answer("OK"), Close()},
                    {"--bt"});
    ASSERT_EQ(run.Boxes().size(), 1u);
    EXPECT_EQ(run.Boxes()[0]["box"], kExitQuestion);
    EXPECT_EQ(EventsWithCode(5), (std::vector<Event>{{5, "", ""}}));
    EXPECT_TRUE(LeftInTemp().empty());
}

// The offer's links reach the shell only as web pages: the operator's tool prints the address
// that is not one as refused, and the one that is as an ordinary request.
TEST_F(WizardRunTest, AnOffersLinkThatIsNoWebPageIsRefused) {
    json offer = Offer("alpha", 1);
    offer["ps"]["cp"] = "file:///C:/Windows/System32/calc.exe";
    offer["ps"]["ctu"] = "https://partner.example/eula";
    Configure(Configuration({offer}));
    const RunOutput run = RunWizard({Wait("LanguagePage"),
                                     Click(kNext),
                                     Wait("WelcomePage"),
                                     Click(kNext),
                                     Wait("ProductPage"),
                                     {{"link", 1042}, {"index", 0}},
                                     {{"link", 1042}, {"index", 1}},
                                     Answer("OK"),
                                     Close()});
    std::vector<json> shell;
    for (const json& line : run.lines)
        if (line.contains("shell")) shell.push_back(line["shell"]);
    EXPECT_EQ(
        shell,
        (std::vector<json>{
            {{"verb", "open"}, {"file", "file:///C:/Windows/System32/calc.exe"}, {"refused", true}},
            {{"verb", "open"}, {"file", "https://partner.example/eula"}, {"params", ""}}}));
}

// Without offers the welcome page leads straight to the product's download; the finish page
// is the last page and closes without a question.
TEST_F(WizardRunTest, WithoutOffersTheWelcomePageLeadsToTheDownload) {
    Configure(Configuration({}));
    const RunOutput run = RunWizard({Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"),
                                     Click(kNext), Wait("FinishPageDLM"), Close()});
    EXPECT_EQ(run.Pages(), (std::vector<std::string>{"LanguagePage", "LoadingPage", "WelcomePage",
                                                     "DownloadPageDLM", "FinishPageDLM"}));
    EXPECT_TRUE(run.Boxes().empty()) << "the last page closes without a question";
}

// "[]" is JSON but no configuration, and a configuration longer than the client reads (spaces
// after it up to 8 MiB and one byte) is not read at all: the download manager ends on the error
// page, the installer goes on without offers.
TEST_F(WizardRunTest, AnAnswerThatIsNoConfiguration) {
    const std::string configuration = Configuration({Offer("alpha", 1)}).dump();
    const json answers[] = {
        {{"status", 200}, {"body", "[]"}},
        {{"status", 200}, {"body", configuration}, {"pad", (8 << 20) + 1 - configuration.size()}},
    };
    RunOutput run;
    for (const json& answer : answers) {
        SCOPED_TRACE(answer.value("pad", 0));
        Server().Reset();
        Server().Script({{"/o", {answer}}});
        run = RunWizard({Wait("LanguagePage"), Click(kNext), Wait("ErrorPage"), Click(1035)});
        EXPECT_EQ(run.Pages(),
                  (std::vector<std::string>{"LanguagePage", "LoadingPage", "ErrorPage"}));
        EXPECT_EQ(run.TextsOf("ErrorPage")["1036"], "Something went wrong");
        EXPECT_EQ(run.TextsOf("ErrorPage")["1037"], "Please try to download later");
        EXPECT_EQ(run.End(), json(1));
        EXPECT_EQ(Requests("/o"), 1) << "a refused answer is not asked for again";
    }

    Server().Reset();
    Server().Script({{"/o", {{{"status", 200}, {"body", "[]"}}}}});
    run =
        RunWizard({Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Answer("OK"), Close()},
                  {"--wizard", "ISV"});
    EXPECT_EQ(run.Pages(),
              (std::vector<std::string>{"LanguagePage", "LoadingPage", "WelcomePage"}));
    EXPECT_EQ(run.TextsOf("WelcomePage")["1008"], "Quorvane");
}

// The pictures of three offers and the product's icon end in different orders; the pages are
// built once, after the last one, whichever it is.
TEST_F(WizardRunTest, PicturesInAnyOrderBuildThePagesOnce) {
    const struct {
        const char* name;
        int icon, a, b, c;  // delays in ms
    } orders[] = {{"icon last", 400, 0, 100, 200}, {"an offer last", 0, 400, 200, 100}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        Server().Reset();
        json configuration = Configuration({Offer("a", 1), Offer("b", 2), Offer("c", 3)});
        configuration["i"]["cl"] = "https://localhost/f/icon.png";
        auto picture = [](const char* bytes, int delay) {
            return json::array({{{"status", 200}, {"body", bytes}, {"delay_ms", delay}}});
        };
        Server().Script({{"/o", {{{"status", 200}, {"body", configuration.dump()}}}},
                         {"/f/icon.png", picture("icon", order.icon)},
                         {"/f/a.png", picture("a", order.a)},
                         {"/f/b.png", picture("b", order.b)},
                         {"/f/c.png", picture("c", order.c)}});
        const RunOutput run =
            RunWizard({Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Click(kNext),
                       Wait("ProductPage"), Click(kAccept), Click(kAccept), Click(kAccept),
                       Wait("FinishPageDLM"), Close()});
        EXPECT_EQ(run.Pages(),
                  (std::vector<std::string>{"LanguagePage", "LoadingPage", "WelcomePage",
                                            "ProductPage", "ProductPage", "ProductPage",
                                            "DownloadPageDLM", "FinishPageDLM"}));
        EXPECT_EQ(Requests("/f/icon.png") + Requests("/f/a.png") + Requests("/f/b.png") +
                      Requests("/f/c.png"),
                  4);
    }
}

// The offer flow: which offer pages the user sees after each decision, and why the others were
// passed over.
TEST_F(WizardRunTest, TheOfferFlowSkipsOffersForTheirReasons) {
    const json saad = {{"saad", true}};
    const json sied = {{"sied", true}};
    const json mo2 = {{"mo", 2}};
    const struct {
        const char* name;
        std::vector<json> offers;
        std::vector<int> clicks;  // on the offer pages shown, in order
        int pagesShown;
        std::vector<Event> skipped;
        std::vector<Event> declined;
    } cases[] = {
        {"decline with skip-all-after-decline",
         {Offer("a", 1, saad), Offer("b", 2), Offer("c", 3)},
         {kDecline},
         1,
         {{2, "f-b", "SKIP ALL AFTER DECLINE OFFER DECLINED"},
          {2, "f-c", "SKIP ALL AFTER DECLINE OFFER DECLINED"}},
         {{4, "f-a", ""}}},
        {"two offers in the flow",
         {Offer("a", 1, mo2), Offer("b", 2), Offer("c", 3)},
         {kAccept, kAccept},
         2,
         {{2, "f-c", "EXCEEDED MAX NUMBER OF OFFERS IN FLOW"}},
         {}},
        {"skipped because of an earlier decline",
         {Offer("a", 1), Offer("b", 2, sied), Offer("c", 3)},
         {kDecline, kAccept},
         2,
         {{2, "f-b", "SKIPPED BECAUSE OF EARLIER DECLINE"}},
         {{4, "f-a", ""}}},
        {"skip all",
         {Offer("a", 1), Offer("b", 2), Offer("c", 3)},
         {kSkipAll},
         1,
         {{2, "f-b", "SKIP ALL CLICKED"}, {2, "f-c", "SKIP ALL CLICKED"}},
         {{4, "f-a", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        Configure(Configuration(c.offers));
        std::vector<json> scenario = {Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"),
                                      Click(kNext)};
        for (int click : c.clicks) {
            scenario.push_back(Wait("ProductPage"));
            scenario.push_back(Click(click));
        }
        scenario.push_back(Wait("FinishPageDLM"));
        scenario.push_back(Close());
        const RunOutput run = RunWizard(scenario);
        const std::vector<std::string> pages = run.Pages();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "ProductPage"), c.pagesShown);
        EXPECT_EQ(EventsWithCode(2), c.skipped);
        EXPECT_EQ(EventsWithCode(4), c.declined);
    }
}

// Skip All is offered only where something would be skipped: not on the last offer that passed
// the rules, nor on the last one an offer's own limit lets into the flow.
TEST_F(WizardRunTest, SkipAllOnlyWhereSomethingWouldBeSkipped) {
    // The second offer stands at its own limit's last place.
    Configure(Configuration({Offer("a", 1), Offer("b", 2, {{"mo", 2}}), Offer("c", 3)}));
    const RunOutput run = RunWizard(
        {Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Click(kNext), Wait("ProductPage"),
         Click(kAccept), Wait("ProductPage"), Click(kAccept), Wait("FinishPageDLM"), Close()});
    EXPECT_TRUE(run.TextsOf("ProductPage", 0).contains("1048"));
    EXPECT_FALSE(run.TextsOf("ProductPage", 1).contains("1048")) << "the second of mo 2";

    Server().Reset();
    Configure(Configuration({Offer("a", 1), Offer("b", 2)}));
    const RunOutput last = RunWizard(
        {Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Click(kNext), Wait("ProductPage"),
         Click(kAccept), Wait("ProductPage"), Click(kAccept), Wait("FinishPageDLM"), Close()});
    EXPECT_TRUE(last.TextsOf("ProductPage", 0).contains("1048"));
    EXPECT_FALSE(last.TextsOf("ProductPage", 1).contains("1048")) << "the last accepted offer";
}

// Accept on the last offer skips nothing: both offers and the product are delivered.
TEST_F(WizardRunTest, AcceptingTheLastOfferSkipsNothing) {
    Configure(Configuration({Offer("a", 1), Offer("b", 2)}));
    const RunOutput run = RunWizard(
        {Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Click(kNext), Wait("ProductPage"),
         Click(kAccept), Wait("ProductPage"), Click(kAccept), Wait("FinishPageDLM"), Close()});
    const std::vector<std::string> pages = run.Pages();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "ProductPage"), 2);
    EXPECT_TRUE(EventsWithCode(2).empty());
    EXPECT_EQ(EventsWithCode(3), (std::vector<Event>{{3, "", ""}, {3, "f-a", ""}, {3, "f-b", ""}}));
}

// One wizard per page set and machine: a second download manager is turned away before it asks
// the API anything, while an installer runs beside the first.
TEST_F(WizardRunTest, OneWizardPerPageSet) {
    Configure(Configuration({Offer("a", 1)}));
    const auto first = Start({Wait("LanguagePage"), Wait("NoSuchPage")});
    const std::optional<std::string> shown =
        first->ReadLine(std::chrono::steady_clock::now() + kRunTimeout);
    ASSERT_TRUE(shown);
    ASSERT_EQ(json::parse(*shown)["page"], "LanguagePage");

    // No page is to come: the scenario has no step.
    const RunOutput second = RunWizard({});
    EXPECT_TRUE(second.Pages().empty());
    ASSERT_EQ(second.Boxes().size(), 1u);
    EXPECT_EQ(second.Boxes()[0]["box"], kAnotherSetup);
    EXPECT_EQ(second.Boxes()[0]["caption"], "Error");
    EXPECT_EQ(second.End(), json(1));
    EXPECT_TRUE(Server().Log().empty()) << "the refused wizard contacted the API";

    const RunOutput installer =
        RunWizard({Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"), Answer("OK"), Close()},
                  {"--wizard", "ISV"});
    EXPECT_EQ(installer.Pages(),
              (std::vector<std::string>{"LanguagePage", "LoadingPage", "WelcomePage"}));
    for (const json& box : installer.Boxes()) EXPECT_NE(box["box"], kAnotherSetup);
    first->Stop(SIGTERM, std::chrono::milliseconds(5000));
}

// What the operator learns of a scenario that does not fit the run: a step that is not one
// before anything starts, a run that cannot go on with its own line and exit code 3.
TEST_F(WizardRunTest, ScenariosThatDoNotFitTheRunSayWhy) {
    Configure(Configuration({}));
    const struct {
        const char* name;
        std::vector<json> scenario;
        std::vector<std::string> options;
        int exitCode;
        const char* error;  // the start of the run's last line; none for a usage error
    } cases[] = {
        {"a control id that is no number", {{{"click", "Next"}}}, {}, 2, nullptr},
        {"an unknown step", {{{"jump", 3}}}, {}, 2, nullptr},
        {"an answer that is no button", {{{"answer", "Maybe"}}}, {}, 2, nullptr},
        {"a page that never comes",
         {Wait("NoSuchPage")},
         {"--timeout-s", "1"},
         3,
         "timed out waiting for NoSuchPage"},
        {"a control that is not there",
         {Wait("LanguagePage"), Click(kAccept)},
         {},
         3,
         "control 1021 is not there to use"},
        {"steps used up with the wizard open",
         {Wait("LanguagePage")},
         {},
         3,
         "the scenario's steps are used up and the wizard is still open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = Start(c.scenario, c.options);
        const RunOutput run = Finish(*program);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.error == nullptr) {
            EXPECT_TRUE(run.lines.empty());
            continue;
        }
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back().value("error", "").rfind(c.error, 0), 0u)
            << run.lines.back().dump();
    }
    EXPECT_TRUE(LeftInTemp().empty()) << "a failed run leaves no folder either";
}

#ifdef TARNWICK_WIZARD_PATH
// The wizard itself, as a user starts it: its window opens on Qt's off-screen platform and the
// run takes the machine's one download manager, until it is closed.
TEST(WizardProgram, OpensItsWindowAndHoldsThePageSet) {
    testing_support::TempFolder scratch;
    const fs::path temp = scratch.FsPath() / "tmp";
    fs::create_directories(temp);
    ChildProgram wizard({TARNWICK_WIZARD_PATH},
                        {"QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temp.string(), kMutexFolder},
                        (scratch.FsPath() / "stderr.txt").string());
    const std::string lock = std::string(TARNWICK_TEST_MUTEX_DIR) +
                             "/tarnwick-mutex-Global.TarnwickDLMSingleInstanceMutex";
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < deadline) {
        const int descriptor = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0) {
            held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
            if (!held) ::flock(descriptor, LOCK_UN);
            ::close(descriptor);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(held) << "the wizard did not get as far as its window";
    int runFolders = 0;
    for (const auto& entry : fs::directory_iterator(temp)) {
        runFolders += entry.path().filename().string().rfind("ISV", 0) == 0;
    }
    EXPECT_EQ(runFolders, 1) << "the run's folder";
    wizard.Stop(SIGTERM, std::chrono::milliseconds(5000));
}
#endif

}  // namespace
