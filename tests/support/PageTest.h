#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/ButtonType.h"
#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "support/RecordingShell.h"
#include "support/ScopedServices.h"
#include "support/WizardFrame.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace testing_support {

// A wizard page under test, shown in a window of the wizard's size as the wizard shows it, with
// a shell that only records what it is asked to open. The buttons and error titles the page
// reports are collected.
class PageTest : public ::testing::Test {
protected:
    // The page made with `arguments` after the language manager, and shown.
    template <typename Page, typename... Arguments>
    std::unique_ptr<Page> ShowPage(Arguments&&... arguments) {
        if (!window) window = MakeWizardFrame(backend, windowHandler);
        auto page = std::make_unique<Page>(languages, std::forward<Arguments>(arguments)...);
        page->SetNavigationCallback([this](ButtonType button) { buttons.push_back(button); });
        page->SetErrorCallback(
            [this](const std::wstring& title, const std::wstring&) { errors.push_back(title); });
        EXPECT_TRUE(page->Create(*window));
        page->Window()->Show(true);
        return page;
    }

    // The language file stored as resource `resourceId`, or a language given as XML text.
    void LoadLanguageFile(int resourceId);
    void LoadLanguage(const char* localeXml);

    std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    ScopedServices services{
        platform::Services{.system = nullptr, .clock = nullptr, .https = nullptr, .shell = shell}};
    ui::headless::HeadlessBackend backend;
    ui::headless::Driver driver{backend};
    ui::DialogHandler windowHandler;
    std::unique_ptr<ui::Dialog> window;
    std::shared_ptr<LanguageManager> languages = std::make_shared<LanguageManager>(settings);
    std::vector<ButtonType> buttons;
    std::vector<std::wstring> errors;
};

}  // namespace testing_support
