// Runs through the download pages to their end: what arrives where, which installers start with
// which arguments, what the service hears, and which page the run ends on.

#include "api/Hashing.h"
#include "wizard/WizardRunFixture.h"

namespace {

using namespace wizard_run;

constexpr int kFinish = 1028;
constexpr int kOpenFolderRadio = 1034;
constexpr int kErrorClose = 1035;

const char* const kInstallErrorTitle = "Error occurred while installing Quorvane.";
const char* const kQuitWhileInstalling =
    "Some installer processes are already running in the background and will finish "
    "momentarily. Are you sure you would like to exit?";

// The scenario that accepts `offers` offers and ends on the page `last`, with `then` there.
std::vector<json> AcceptAll(std::size_t offers, const std::string& last, std::vector<json> then) {
    std::vector<json> scenario = {Wait("LanguagePage"), Click(kNext), Wait("WelcomePage"),
                                  Click(kNext)};
    for (std::size_t i = 0; i < offers; ++i) {
        scenario.push_back(Wait("ProductPage"));
        scenario.push_back(Click(kAccept));
    }
    scenario.push_back(Wait(last));
    scenario.insert(scenario.end(), then.begin(), then.end());
    return scenario;
}

// The campaign's own configuration, as the demo runs it.
json SampleConfiguration() {
    std::ifstream file(kCampaign + "/config.json");
    return json::parse(file);
}

// The SHA-256 of `file`, in hexadecimal.
std::string DigestOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Sha256Hex(std::string(std::istreambuf_iterator<char>(in), {}));
}

class DownloadRunTest : public WizardRunTest {};

// The download manager's run: the product lands in Downloads under its configured name and is
// left alone; the accepted offers are started with their arguments (the ZIP one unpacked and
// its program run); the finish page asks the file manager to show the product.
TEST_F(DownloadRunTest, TheProductArrivesAndTheOffersAreInstalled) {
    // The campaign names a checksum for each of its files: the run below checks them all.
    const json sample = SampleConfiguration();
    EXPECT_EQ(sample["i"]["sha256"],
              DigestOf(ServerRoot() / "files" / "QuorvanePhotoStudioSetup.exe"));
    for (const json& offer : sample["o"]) {
        const std::string url = offer["ps"]["u"];
        EXPECT_EQ(offer["ps"].value("sha256", ""),
                  DigestOf(ServerRoot() / "files" / url.substr(url.rfind('/') + 1)))
            << url;
    }
    Configure(sample);
    const RunOutput run =
        RunWizard(AcceptAll(2, "FinishPageDLM", {Click(kOpenFolderRadio), Click(kFinish)}));
    EXPECT_EQ(run.End(), json(1));
    EXPECT_EQ(Downloaded(), (std::vector<std::string>{"QuorvanePhotoStudioSetup.exe"}));
    EXPECT_EQ(InstallerLog(2),
              (std::vector<std::string>{"LumenNotesSetup.exe was started with [--silent] "
                                        "[--of=f-lumen]",
                                        "ParcelSetup.exe was started with [--quiet]"}));
    EXPECT_EQ(EventsWithCode(3),
              (std::vector<Event>{{3, "", ""}, {3, "f-lumen", ""}, {3, "f-parcel", ""}}));
    const std::string product = (DownloadsDir() / "QuorvanePhotoStudioSetup.exe").string();
    const json shell = {{"shell",
                         {{"verb", "open"},
                          {"file", "C:\\Windows\\explorer.exe"},
                          {"params", "/select,\"" + product + "\""}}}};
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), shell), run.lines.end());
    EXPECT_TRUE(LeftInTemp().empty()) << "Finish takes the run's folder away";
}

// Offers are started one after another without waiting: three installers that each take 20 s
// do not hold up the finish page, and each is reported as delivered at once.
TEST_F(DownloadRunTest, DownloadManagerOffersAreNotWaitedFor) {
    Configure(Configuration({Offer("a-sleep20", 1), Offer("b-sleep20", 2), Offer("c-sleep20", 3)}));
    // The installers share the wizard's console: the run's output ends only with them, so the
    // time is taken at the wizard's own end.
    const auto start = std::chrono::steady_clock::now();
    auto program = Start(AcceptAll(3, "FinishPageDLM", {Click(kFinish)}));
    std::optional<std::string> line;
    while ((line = program->ReadLine(start + kRunTimeout)) && line->rfind("{\"end\"", 0) != 0) {
    }
    EXPECT_TRUE(line) << "the run did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(program->Wait(std::chrono::milliseconds(10000)), 0);
    EXPECT_EQ(
        EventsWithCode(3),
        (std::vector<Event>{
            {3, "", ""}, {3, "f-a-sleep20", ""}, {3, "f-b-sleep20", ""}, {3, "f-c-sleep20", ""}}));
    EXPECT_EQ(InstallerLog(3).size(), 3u);
}

// Offer addresses: a path is taken below the content base; an address with a scheme is used as
// it is, also when its host has no dot.
TEST_F(DownloadRunTest, OfferAddressesAreCompletedFromTheContentBase) {
    json relative = Offer("setup", 1);
    relative["ps"]["u"] = "files/setup.exe";
    Configure(Configuration({relative, Offer("a", 2)}));
    RunWizard(AcceptAll(2, "FinishPageDLM", {Click(kFinish)}));
    EXPECT_EQ(Requests("/f/files/setup.exe"), 1);
    EXPECT_EQ(Requests("/f/a.exe"), 1);
    EXPECT_EQ(InstallerLog(2),
              (std::vector<std::string>{"a.exe was started with no arguments",
                                        "setup.exe was started with no arguments"}));
}

// A failed offer is reported once, with the transfers' own words, and the run goes on; a failed
// product ends the download manager's run on its download error once the offers are installed.
TEST_F(DownloadRunTest, FailedDownloadsAreReportedOnce) {
    Configure(Configuration({Offer("gone1", 1), Offer("a", 2), Offer("gone2", 3)}));
    RunOutput run = RunWizard(AcceptAll(3, "FinishPageDLM", {Click(kFinish)}));
    const auto failures = FailureTexts(-1);
    ASSERT_EQ(failures.size(), 2u);
    for (const auto& [offer, text] : failures) {
        EXPECT_TRUE(offer == "f-gone1" || offer == "f-gone2") << offer;
        EXPECT_EQ(text.rfind("DOWNLOAD FAILED: [WINHTTP] ", 0), 0u) << text;
    }
    EXPECT_EQ(EventsWithCode(3), (std::vector<Event>{{3, "", ""}, {3, "f-a", ""}}));

    Server().Reset();
    std::filesystem::remove(InstallerLogFile());
    json configuration = Configuration({Offer("a", 1)});
    configuration["i"]["cu"] = "https://localhost/f/missing.exe";
    Configure(configuration);
    run = RunWizard(AcceptAll(1, "ErrorPage", {Click(kErrorClose)}));
    EXPECT_EQ(run.TextsOf("ErrorPage")["1036"], "Error in downloading");
    EXPECT_EQ(run.TextsOf("ErrorPage")["1037"], "Please try to download later");
    const auto product = FailureTexts(3);
    ASSERT_EQ(product.count(""), 1u);
    EXPECT_EQ(product.find("")->second.rfind("DOWNLOAD FAILED: [WINHTTP] ", 0), 0u);
    EXPECT_EQ(InstallerLog(1), (std::vector<std::string>{"a.exe was started with no arguments"}));
}

// Checksums through a whole run: a file that does not match its checksum is a failed download
// like any other (event 3 for the product, -1 for an offer, with the transfers' words), leaves
// nothing behind and is never started; a checksum that is no digest fails its download before
// anything is fetched; files that match go on as always.
TEST_F(DownloadRunTest, ChecksumsDecideWhichFilesAreKeptAndStarted) {
    const fs::path files = ServerRoot() / "files";
    const std::string product = DigestOf(files / "QuorvanePhotoStudioSetup.exe");
    const std::string a = DigestOf(files / "a.exe");
    const std::string b = DigestOf(files / "b.exe");
    const std::string other = Sha256Hex("something else");
    const std::string mismatch =
        "DOWNLOAD FAILED: [WINHTTP] Downloaded file does not match its checksum [WININET] "
        "Downloaded file does not match its checksum";
    const std::string unusable = "DOWNLOAD FAILED: Unusable checksum: not 64 hexadecimal digits";
    const struct {
        const char* name;
        std::string product, a, b;  // the checksums
        std::string last;           // the page the run ends on
        std::vector<std::string> downloaded, started;
        std::multimap<std::string, std::string> productFailure, offerFailures;
        int productRequests;
        std::vector<std::string> options;
    } cases[] = {
        {"all match",
         product,
         a,
         b,
         "FinishPageDLM",
         {"Quorvane Photo Studio.exe"},
         {"a.exe was started with no arguments", "b.exe was started with no arguments"},
         {},
         {},
         1,
         {}},
        {"an offer does not match",
         product,
         a,
         other,
         "FinishPageDLM",
         {"Quorvane Photo Studio.exe"},
         {"a.exe was started with no arguments"},
         {},
         {{"f-b", mismatch}},
         1,
         {}},
        {"the product does not match",
         other,
         a,
         b,
         "ErrorPage",
         {},
         {"a.exe was started with no arguments", "b.exe was started with no arguments"},
         {{"", mismatch}},
         {},
         2,
         {}},
        {"the product's is no digest",
         "not a digest",
         a,
         b,
         "ErrorPage",
         {},
         {"a.exe was started with no arguments", "b.exe was started with no arguments"},
         {{"", unusable}},
         {},
         0,
         {}},
        {"the installer's product does not match",
         other,
         a,
         b,
         "ErrorPage",
         {},
         {"a.exe was started with no arguments", "b.exe was started with no arguments"},
         {{"", mismatch}},
         {},
         2,
         {"--wizard", "ISV"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        fs::remove_all(DownloadsDir());
        fs::create_directories(DownloadsDir());
        fs::remove(InstallerLogFile());
        json configuration = Configuration({Offer("a", 1), Offer("b", 2)});
        configuration["i"]["sha256"] = c.product;
        configuration["o"][0]["ps"]["sha256"] = c.a;
        configuration["o"][1]["ps"]["sha256"] = c.b;
        Configure(configuration);
        const RunOutput run =
            RunWizard(AcceptAll(2, c.last, {Click(c.last == "ErrorPage" ? kErrorClose : kFinish)}),
                      c.options);
        EXPECT_EQ(run.Pages().back(), c.last);
        EXPECT_EQ(Downloaded(), c.downloaded) << "nothing partial is left either";
        EXPECT_EQ(InstallerLog(c.started.size()), c.started);
        // Code 3 also says "delivered", without a text.
        std::multimap<std::string, std::string> productFailure = FailureTexts(3);
        std::erase_if(productFailure, [](const auto& entry) { return entry.second.empty(); });
        EXPECT_EQ(productFailure, c.productFailure);
        EXPECT_EQ(FailureTexts(-1), c.offerFailures);
        EXPECT_EQ(Requests("/f/QuorvanePhotoStudioSetup.exe"), c.productRequests);
    }
}

// The operator's download takes the checksum a configuration would give, and keeps the file only
// when it matches; a value that is no digest is a mistake on the command line.
TEST_F(DownloadRunTest, TheOperatorsDownloadChecksTheChecksumItIsGiven) {
    const std::string url =
        "https://localhost:" + std::to_string(Server().Port()) + "/f/LumenNotesSetup.exe";
    const std::string right = DigestOf(ServerRoot() / "files" / "LumenNotesSetup.exe");
    const struct {
        const char* name;
        std::string checksum;
        int exitCode;
        std::vector<std::string> lines;  // what it printed, after the result line
        std::vector<std::string> downloaded;
    } cases[] = {
        {"the file's own", right, 0, {"result true", "message "}, {"LumenNotesSetup.exe"}},
        {"another file's",
         Sha256Hex("something else"),
         1,
         {"result false",
          "message [WINHTTP] Downloaded file does not match its checksum [WININET] Downloaded "
          "file does not match its checksum"},
         {}},
        {"no digest", "abc", 2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DownloadsDir());
        fs::create_directories(DownloadsDir());
        ChildProgram program({TARNWICK_INSPECT_PATH, "download", url, "--ca", Server().CaFile(),
                              "--to", DownloadsDir().string(), "--sha256", c.checksum},
                             Environment(), ErrorFile());
        std::vector<std::string> lines =
            program.ReadLines(std::chrono::steady_clock::now() + kRunTimeout);
        EXPECT_EQ(program.Wait(std::chrono::milliseconds(10000)), c.exitCode);
        lines.resize(std::min(lines.size(), c.lines.size()));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Downloaded(), c.downloaded);
    }
}

// The installer's run: a product installer that fails, or a product that never arrived, still
// lets the accepted offers be installed, then ends on the install error.
TEST_F(DownloadRunTest, InstallerRunsEndOnTheInstallErrorAfterTheOffers) {
    const struct {
        const char* name;
        const char* product;
        const char* failure;  // the start of the product's event text
        std::vector<std::string> started;
    } cases[] = {
        {"installer exits with 1",
         "Main-exit1.exe",
         "EXEC FAILED: exit code = 1",
         {"Main-exit1.exe was started with no arguments", "a.exe was started with no arguments",
          "b.exe was started with no arguments"}},
        {"product not downloaded",
         "missing.exe",
         "DOWNLOAD FAILED: [WINHTTP] ",
         {"a.exe was started with no arguments", "b.exe was started with no arguments"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        json configuration = Configuration({Offer("a", 1), Offer("b", 2)});
        configuration["i"]["cu"] = std::string("https://localhost/f/") + c.product;
        Configure(configuration);
        std::filesystem::remove(InstallerLogFile());
        const RunOutput run =
            RunWizard(AcceptAll(2, "ErrorPage", {Click(kErrorClose)}), {"--wizard", "ISV"});
        EXPECT_EQ(run.TextsOf("ErrorPage")["1036"], kInstallErrorTitle);
        EXPECT_EQ(InstallerLog(c.started.size()), c.started);
        const auto product = FailureTexts(3);
        ASSERT_EQ(product.count(""), 1u);
        EXPECT_EQ(product.find("")->second.rfind(c.failure, 0), 0u) << product.find("")->second;
        EXPECT_EQ(EventsWithCode(3),
                  (std::vector<Event>{{3, "", ""}, {3, "f-a", ""}, {3, "f-b", ""}}));
    }
}

// The product's installer in the BT classic installer set gets the options the user left
// checked, in the order it reads them.
TEST_F(DownloadRunTest, ChosenOptionsReachTheProductInstaller) {
    const std::vector<int> options = {1056, 1057, 1058};
    const std::vector<int> configurations = {1069, 1063, 1066, 1067, 1068};
    const struct {
        const char* name;
        std::vector<int> unchecked;
        const char* bits;
    } cases[] = {
        {"all checked", {}, "1110010101111110"},
        {"none checked", {1056, 1057, 1058, 1069, 1063, 1066, 1067, 1068}, "0000000101000000"},
        {"options unchecked", {1056, 1057, 1058}, "1110010101110000"},
        {"first configuration unchecked", {1069}, "1100010101111110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server().Reset();
        std::filesystem::remove(InstallerLogFile());
        Configure(Configuration({}));
        std::vector<json> scenario = {
            Wait("LanguagePageBT"), Click(kNext),  Wait("WarningPageBTClassic"), Click(kNext),
            Wait("LicensePage"),    Click(kAgree), Wait("OptionsPageBTClassic")};
        const auto uncheck = [&](const std::vector<int>& boxes) {
            for (int box : boxes) {
                if (std::find(c.unchecked.begin(), c.unchecked.end(), box) != c.unchecked.end())
                    scenario.push_back({{"check", box}, {"value", false}});
            }
            scenario.push_back(Click(kNext));
        };
        uncheck(options);
        scenario.push_back(Wait("ConfigurationsPageBTClassic"));
        uncheck(configurations);
        scenario.push_back(Wait("FinishPageISV"));
        scenario.push_back(Click(kFinish));
        RunWizard(scenario, {"--bt-classic", "--wizard", "ISV"});
        EXPECT_EQ(InstallerLog(1),
                  (std::vector<std::string>{"QuorvanePhotoStudioSetup.exe was started with [/S] "
                                            "[/FORCEINSTALL] [" +
                                            std::string(c.bits) + "]"}));
    }
}

// Closing the installer's download page, which has no close box, as another program does:
// while the product downloads the usual question, while its installer runs the warning that
// installers go on.
TEST_F(DownloadRunTest, ClosingWhileInstallersRunWarnsOfThem) {
    json configuration = Configuration({});
    configuration["i"]["cu"] = "https://localhost/f/Main-sleep8.exe";
    Configure(configuration);
    const json closeMessage = {{"close", "message"}};
    const RunOutput run = RunWizard(AcceptAll(0, "DownloadPageISV",
                                              {Answer("Cancel"),
                                               closeMessage,
                                               {{"pause_ms", 3000}},
                                               Answer("Cancel"),
                                               closeMessage,
                                               Wait("FinishPageISV"),
                                               Click(kFinish)}),
                                    {"--wizard", "ISV"});
    ASSERT_EQ(run.Boxes().size(), 2u);
    EXPECT_EQ(run.Boxes()[0]["box"], kExitQuestion);
    EXPECT_EQ(run.Boxes()[1]["box"], kQuitWhileInstalling);
    EXPECT_EQ(run.End(), json(1));
}

// Closing while the product downloads: the transfer in progress stops, and its fallback then
// fetches the whole file anyway; whatever is in Downloads afterwards is the whole product,
// nothing half-written that would pass for it.
TEST_F(DownloadRunTest, ClosingDuringTheDownloadLeavesNoPartialProduct) {
    json configuration = Configuration({});
    // Slow pieces: the close comes long before the last one.
    configuration["i"]["cu"] =
        "https://localhost/f/QuorvanePhotoStudioSetup.exe?slow_ms=100&piece=4096";
    Configure(configuration);
    const RunOutput run = RunWizard(AcceptAll(
        0, "DownloadPageDLM", {{{"pause_ms", 500}}, Answer("OK"), {{"close", "message"}}}));
    EXPECT_EQ(run.End(), json(2));
    const fs::path product = DownloadsDir() / "Quorvane Photo Studio.exe";
    for (const std::string& name : Downloaded()) {
        EXPECT_EQ(DownloadsDir() / name, product);
        EXPECT_EQ(fs::file_size(product),
                  fs::file_size(ServerRoot() / "files" / "QuorvanePhotoStudioSetup.exe"));
    }
    EXPECT_EQ(EventsWithCode(5), (std::vector<Event>{{5, "", ""}}));
    EXPECT_TRUE(LeftInTemp().empty());
}

}  // namespace
