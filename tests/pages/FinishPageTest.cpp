#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigurationManager.h"
#include "pages/FinishPages.h"
#include "platform/TextCodec.h"
#include "support/FakeSystem.h"
#include "support/PageTest.h"
#include "support/RecordingShell.h"
#include "ui/headless/Driver.h"

namespace {

using testing_support::FakeSystem;
using testing_support::RecordingShell;

class FinishPageTest : public testing_support::PageTest {
protected:
    void TearDown() override {
        settings->downloadedFilePath = savedPath;
        settings->launchFile = savedLaunchFile;
        settings->launchArgs = savedLaunchArgs;
        settings->placeholders = savedPlaceholders;
        settings->placeholdersReady = savedReady;
    }

    const std::wstring savedPath = settings->downloadedFilePath;
    const std::wstring savedLaunchFile = settings->launchFile;
    const std::wstring savedLaunchArgs = settings->launchArgs;
    const FolderPlaceholderMap savedPlaceholders = settings->placeholders;
    const bool savedReady = settings->placeholdersReady;
};

// The download manager's finish page starts the product, or shows it in its folder; either
// way Finish ends the wizard.
TEST_F(FinishPageTest, TheProductIsStartedOrShownInItsFolder) {
    const std::wstring product = L"C:\\Users\\Ann\\Downloads\\Quorvane Setup.exe";
    const struct {
        const char* name;
        int radio;  // clicked before Finish; 0 leaves the page as it starts
        std::vector<RecordingShell::Call> calls;
    } cases[] = {
        {"launch, as the page starts", 0, {{L"open", product, L"", L""}}},
        {"open folder",
         kFinishOpenFolderRadioId,
         {{L"open", L"C:\\Windows\\explorer.exe", L"/select,\"" + product + L"\"", L""}}},
        {"launch again", kFinishLaunchRadioId, {{L"open", product, L"", L""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->downloadedFilePath = product;
        shell = std::make_shared<RecordingShell>();
        testing_support::ScopedServices scoped{
            platform::Services{.system = std::make_shared<FakeSystem>(),
                               .clock = nullptr,
                               .https = nullptr,
                               .shell = shell}};
        buttons.clear();
        LoadLanguageFile(105);
        const auto page = ShowPage<FinishPageDlm>();
        EXPECT_EQ(driver.Text(kFinishLaunchRadioId), L"Launch");
        if (c.radio != 0) {
            ASSERT_TRUE(driver.Click(c.radio));
        }
        ASSERT_TRUE(driver.Click(kFinishButtonId));
        EXPECT_EQ(shell->Calls(), c.calls);
        EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Finish}));
    }
}

// The file manager is started by its full path in the system's Windows folder: by its bare name
// the shell would look in the wizard's own folder first, where any download can put a program
// named explorer.exe. Without that folder nothing is started, and the wizard still ends.
TEST_F(FinishPageTest, TheFileManagerIsStartedFromTheWindowsFolder) {
    const std::wstring product = L"C:\\Users\\Ann\\Downloads\\setup.exe";
    const std::wstring select = L"/select,\"" + product + L"\"";
    const struct {
        std::optional<std::wstring> windowsFolder;
        std::vector<RecordingShell::Call> calls;
    } cases[] = {
        {L"C:\\Windows", {{L"open", L"C:\\Windows\\explorer.exe", select, L""}}},
        {L"D:\\WINNT\\", {{L"open", L"D:\\WINNT\\explorer.exe", select, L""}}},
        {L"C:\\", {{L"open", L"C:\\explorer.exe", select, L""}}},
        {L"", {}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::EncodeUtf8(c.windowsFolder.value_or(L"(none)")));
        settings->downloadedFilePath = product;
        auto system = std::make_shared<FakeSystem>();
        system->windowsFolder = c.windowsFolder;
        shell = std::make_shared<RecordingShell>();
        testing_support::ScopedServices scoped{platform::Services{
            .system = system, .clock = nullptr, .https = nullptr, .shell = shell}};
        buttons.clear();
        const auto page = ShowPage<FinishPageDlm>();
        ASSERT_TRUE(driver.Click(kFinishOpenFolderRadioId));
        ASSERT_TRUE(driver.Click(kFinishButtonId));
        EXPECT_EQ(shell->Calls(), c.calls);
        EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Finish}));
        page->Window()->Show(false);
    }
}

// With neither radio button checked nothing is started, and the wizard still ends.
TEST_F(FinishPageTest, NothingChosenStartsNothing) {
    const auto page = ShowPage<FinishPageDlm>();
    page->Window()->SetCheck(kFinishLaunchRadioId, false);
    ASSERT_TRUE(driver.Click(kFinishButtonId));
    EXPECT_TRUE(shell->Calls().empty());
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Finish}));
}

// The installer's finish page starts the product's launch file, its placeholders expanded,
// with its arguments; unchecked, it starts nothing.
TEST_F(FinishPageTest, TheInstalledProductIsStartedWhenTheUserWantsIt) {
    settings->placeholders = {{"commonpf32", L"C:\\Program Files (x86)"}};
    settings->placeholdersReady = true;
    settings->launchFile = L"{commonpf32}\\Quorvane\\{commonpf32}.exe";
    settings->launchArgs = L"--first-run";
    LoadLanguageFile(101);
    const auto page = ShowPage<FinishPageIsv>();
    EXPECT_EQ(page->GetPageName(), L"FinishPageISV");
    EXPECT_EQ(driver.Text(kFinishLaunchCheckId), L"Launch the application on exit");
    ASSERT_TRUE(driver.Click(kFinishButtonId));
    EXPECT_EQ(shell->Calls(),
              (std::vector<RecordingShell::Call>{
                  {L"open", L"C:\\Program Files (x86)\\Quorvane\\C:\\Program Files (x86).exe",
                   L"--first-run", L""}}));

    page->Window()->Show(false);
    const auto unchecked = ShowPage<FinishPageIsv>();
    ASSERT_TRUE(driver.SetCheck(kFinishLaunchCheckId, false));
    ASSERT_TRUE(driver.Click(kFinishButtonId));
    EXPECT_EQ(shell->Calls().size(), 1u);
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Finish, ButtonType::Finish}));
}

// Once a finish page shows, the run cannot be minimized away.
TEST_F(FinishPageTest, TheWizardLosesItsMinimizeBox) {
    const auto dlm = ShowPage<FinishPageDlm>();
    const auto isv = ShowPage<FinishPageIsv>();
    for (FinishPage* page :
         {static_cast<FinishPage*>(dlm.get()), static_cast<FinishPage*>(isv.get())}) {
        window->SetMinimizeBox(true);
        page->SetMainWindow(window.get());
        page->OnNavigateToPage();
        EXPECT_FALSE(window->HasMinimizeBox()) << page->GetPageName().size();
    }
}

}  // namespace
