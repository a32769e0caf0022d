#include "app/CTarnwickDlg.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/CAboutDlg.h"
#include "app/ConfigurationManager.h"
#include "app/MainDialogTemplate.h"
#include "download/DownloadManager.h"
#include "platform/FilePath.h"
#include "session/Package.h"
#include "support/DevServerTest.h"
#include "support/PackageFixture.h"
#include "support/ScopedServices.h"
#include "support/TempFolder.h"
#include "ui/Image.h"
#include "ui/MessageBoxes.h"
#include "ui/Messages.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const milliseconds kPatience{30000};
constexpr int kLanguageNext = 1010;
constexpr int kWelcomeTitle = 1017;

// The wizard's window in the headless backend: the test thread runs it as the program does,
// while a user on another thread works it through the driver. The settings are one object per
// process: what the wizard writes is put back afterwards.
class WizardDialogTest : public testing_support::DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        transfers_.emplace(ServerDownloadServices());
        packageSettings_.emplace();
        ConfigurationManager& s = settings();
        saved_ = {s.wizardType, s.tempFolder, s.configUrl, s.productUrl,        s.productImageUrl,
                  s.productCp,  s.productCtu, s.maxOffers, s.acceptedOfferCount};
        s.configUrl = server().Url(L"/o");
        s.eventUrl = server().Url(L"/zbd");
        s.contentBaseUrl = server().Url(L"/f/");
        s.productName.clear();
        s.productImageUrl.clear();
        s.wizardType = kWizardTypeDlm;
        // The run's folder is the test's own, for the clean-up to take.
        runFolder_ = scratch_.FsPath() / "ISVrun";
        std::filesystem::create_directories(runFolder_ / "offer");
        s.tempFolder = platform::FromFsPath(runFolder_);
        // As the program does: the questions of the run appear over its window.
        boxesBefore_ = ui::InstallMessageBoxes(backend_.GetMessageBoxes());
    }

    void TearDown() override {
        ui::InstallMessageBoxes(boxesBefore_);
        ConfigurationManager& s = settings();
        s.wizardType = saved_.wizardType;
        s.tempFolder = saved_.tempFolder;
        s.configUrl = saved_.configUrl;
        s.productUrl = saved_.productUrl;
        s.productImageUrl = saved_.productImageUrl;
        s.productCp = saved_.productCp;
        s.productCtu = saved_.productCtu;
        s.maxOffers = saved_.maxOffers;
        s.acceptedOfferCount = saved_.acceptedOfferCount;
        s.mainImage = nullptr;
        s.mainPackage = nullptr;
        s.shownPackages.clear();
        s.downloadQueue.clear();
        s.closing = false;
        DownloadManager::Instance()->cancelRequested = false;
        packageSettings_.reset();
        transfers_.reset();
        DevServerTest::TearDown();
    }

    ConfigurationManager& settings() { return packageSettings_->settings(); }

    // Runs the wizard on this thread while `user` works it from another; the dialog's result.
    // The page set's name is the test's own, so no other wizard on the machine holds it.
    int RunWizard(const std::function<void(ui::headless::Driver&)>& user) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        CTarnwickDlg wizard(backend_, L"WizardDialogTest" + std::to_wstring(stamp));
        std::thread person([&] { user(driver_); });
        const int result = wizard.DoModal();
        person.join();
        return result;
    }

    ui::headless::HeadlessBackend backend_;
    ui::headless::Driver driver_{backend_};
    testing_support::TempFolder scratch_;
    std::filesystem::path runFolder_;

private:
    struct Saved {
        int wizardType = 0;
        std::wstring tempFolder, configUrl, productUrl, productImageUrl, productCp, productCtu;
        int maxOffers = 0, acceptedOfferCount = 0;
    };
    std::optional<testing_support::ScopedServices> transfers_;
    std::optional<testing_support::ScopedPackageSettings> packageSettings_;
    Saved saved_;
    std::shared_ptr<ui::MessageBoxes> boxesBefore_;
};

// The download manager opens as "Setup" with a bare header until it knows its product; its
// menu offers the about box; closing on the first page asks, and the run's folder goes.
TEST_F(WizardDialogTest, TheDownloadManagerOpensAsSetupAndCleansUpOnClose) {
    std::vector<ui::SystemMenuItem> menu;
    std::wstring title;
    bool titleShown = true;
    const int result = RunWizard([&](ui::headless::Driver& user) {
        ASSERT_TRUE(user.WaitForControl(kLanguageNext, kPatience));
        menu = user.SystemMenu();
        title = user.Title();
        titleShown = user.IsVisible(kMainTitleLabelId);
        user.AnswerNextMessageBox(ui::kIdOk);
        user.Close();
    });
    EXPECT_EQ(result, ui::kIdCancel);
    EXPECT_EQ(title, L"Setup");
    EXPECT_FALSE(titleShown);
    EXPECT_NE(std::find(menu.begin(), menu.end(), ui::SystemMenuItem{0, L""}), menu.end());
    EXPECT_NE(std::find(menu.begin(), menu.end(),
                        ui::SystemMenuItem{ui::kIdmAboutBox, L"&About Tarnwick..."}),
              menu.end());
    ASSERT_EQ(driver_.MessageBoxesShown().size(), 1u);
    EXPECT_EQ(driver_.MessageBoxesShown()[0].flags, ui::kMbOkCancel | ui::kMbIconQuestion);
    EXPECT_EQ(driver_.MessageBoxesShown()[0].caption, L"");
    EXPECT_FALSE(std::filesystem::exists(runFolder_));
    EXPECT_TRUE(server().Log().empty()) << "nothing is asked before the first Next";
}

// The installer keeps the product's header hidden and names itself after the product.
TEST_F(WizardDialogTest, TheInstallerHidesTheProductHeader) {
    settings().wizardType = kWizardTypeIsv;
    settings().productName = L"Quorvane";
    std::wstring title;
    bool icon = true, rule = true;
    RunWizard([&](ui::headless::Driver& user) {
        ASSERT_TRUE(user.WaitForControl(kLanguageNext, kPatience));
        title = user.Title();
        icon = user.IsVisible(kMainProductIconId);
        rule = user.IsVisible(kMainHeaderRuleId);
        user.Close();
    });
    EXPECT_EQ(title, L"Quorvane ");
    EXPECT_FALSE(icon);
    EXPECT_FALSE(rule);
}

TEST_F(WizardDialogTest, AnUnknownPageSetEndsAtOnce) {
    settings().wizardType = kWizardTypeUnknown;
    EXPECT_EQ(RunWizard([](ui::headless::Driver&) {}), 1);
    ASSERT_EQ(driver_.MessageBoxesShown().size(), 1u);
    EXPECT_EQ(driver_.MessageBoxesShown()[0].text, L"Invalid wizard type");
    EXPECT_EQ(driver_.MessageBoxesShown()[0].caption, L"Error");
    EXPECT_EQ(driver_.MessageBoxesShown()[0].flags,
              ui::kMbOk | ui::kMbIconError | ui::kMbSystemModal);
}

// Once the configuration is in, the header shows the product's icon and title and the window
// is named after the product; at the end every picture is let go.
TEST_F(WizardDialogTest, TheConfiguredProductNamesTheWindow) {
    const json configuration = {{"i",
                                 {{"ct", "Quorvane Photo Studio"},
                                  {"cu", "https://localhost/f/studio.exe"},
                                  {"cl", "https://localhost/f/icon.png"}}}};
    server().Script({{"/o", {{{"status", 200}, {"body", configuration.dump()}}}},
                     {"/f/icon.png", {{{"status", 200}, {"body", "GIF89a icon"}}}}});
    std::wstring label;
    bool labelShown = false;
    std::shared_ptr<const ui::Image> icon;
    RunWizard([&](ui::headless::Driver& user) {
        ASSERT_TRUE(user.WaitForControl(kLanguageNext, kPatience));
        user.Click(kLanguageNext);
        ASSERT_TRUE(user.WaitForControl(kWelcomeTitle, kPatience));
        ASSERT_TRUE(user.RunUntil([&] { return user.Title() == L"Quorvane Photo Studio Setup"; },
                                  kPatience));
        label = user.Text(kMainTitleLabelId);
        labelShown = user.IsVisible(kMainTitleLabelId);
        icon = user.ImageOf(kMainProductIconId);
        user.Close();
    });
    EXPECT_EQ(label, L"Quorvane Photo Studio");
    EXPECT_TRUE(labelShown);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(std::string(icon->Bytes().begin(), icon->Bytes().end()), "GIF89a icon");
    EXPECT_EQ(settings().mainImage, nullptr) << "released with the window";
}

// The about box names the program and its version; OK closes it.
TEST_F(WizardDialogTest, TheAboutBoxShowsTheVersion) {
    std::wstring version;
    std::thread person([&] {
        ASSERT_TRUE(driver_.WaitForControl(kAboutOkId, kPatience));
        version = driver_.Text(kAboutVersionId);
        driver_.Click(kAboutOkId);
    });
    CAboutDlg about(L"3.2.1.57382");
    EXPECT_EQ(about.DoModal(backend_), ui::kIdOk);
    person.join();
    EXPECT_EQ(version, L"Tarnwick, Version 3.2.1.57382");
    EXPECT_EQ(CAboutDlg::DialogTemplate().id, 100);
}

}  // namespace
