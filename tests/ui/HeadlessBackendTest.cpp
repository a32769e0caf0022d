#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ui/Messages.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/headless/HeadlessDialog.h"

namespace {

using namespace std::chrono_literals;
using ui::ControlKind;

// A page with one control of each kind the pages use.
ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate page;
    page.id = 500;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {1000, ControlKind::ComboBox, {111, 90, 115, 30}, ui::kStyleVerticalScroll, L""},
        {1011, ControlKind::Static, {28, 33, 280, 52}, ui::kStyleCentre, L"SPLASH placeholder"},
        {1031, ControlKind::RadioButton, {112, 135, 64, 10}, ui::kStyleGroup, L"Launch"},
        {1034, ControlKind::RadioButton, {183, 135, 81, 10}, ui::kStyleNone, L"Open folder"},
        {1044, ControlKind::CheckBox, {118, 124, 142, 10}, ui::kStyleGroup, L"Check"},
        {1043, ControlKind::ProgressBar, {12, 208, 313, 12}, ui::kStyleNone, L""},
        {1042, ControlKind::SysLink, {5, 172, 326, 26}, ui::kStyleNone, L"LINK"},
        {1046, ControlKind::RichEdit, {28, 43, 280, 100}, ui::kStyleAutoUrlDetect, L""},
        {1039, ControlKind::LinkButton, {5, 165, 72, 9}, ui::kStyleNone, L"Privacy"},
        {1016, ControlKind::ImageStatic, {158, 33, 20, 20}, ui::kStyleNone, L""},
        {1009, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {1002, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {1022, ControlKind::PushButton, {5, 203, 71, 22}, ui::kStyleDisabled, L"Decline"},
        {1048, ControlKind::PushButton, {79, 203, 71, 22}, ui::kStyleHidden, L"Skip All"},
        {1010, ControlKind::DefaultPushButton, {260, 203, 71, 22}, ui::kStyleNone, L"Next"},
    };
    return page;
}

ui::DialogTemplate WindowTemplate() {
    ui::DialogTemplate window;
    window.id = 103;
    window.width = 350;
    window.height = 260;
    window.frame = ui::DialogFrame::Popup;
    window.controls = {
        {1014, ControlKind::GreyFrame, {7, 28, 336, 225}, ui::kStyleNone, L""},
        {1001, ControlKind::Static, {0, 226, 350, 35}, ui::kStyleNone, L""},
    };
    return window;
}

// Writes down every notification as text, in the order it arrives.
class Recorder : public ui::DialogHandler {
public:
    void OnInitDialog(ui::Dialog& dialog) override {
        this->dialog = &dialog;
        log.push_back("init");
    }
    void OnCommand(int id, unsigned code) override {
        std::string state;
        if (id == 1044 || id == 1031 || id == 1034)
            state = dialog->GetCheck(id) ? " checked" : " clear";
        if (id == 1000) state = " " + std::to_string(dialog->GetCurSel(id));
        log.push_back((code == ui::kBnClicked ? "BN_CLICKED " : "CBN_SELCHANGE ") +
                      std::to_string(id) + state);
    }
    void OnNotify(int id, int code, const std::wstring& url) override {
        log.push_back("NM_CLICK " + std::to_string(id) + " " + std::string(url.begin(), url.end()) +
                      (code == ui::kNmClick ? "" : " ?"));
    }
    void OnTimer(std::uintptr_t id) override {
        ++timerCount;
        log.push_back("WM_TIMER " + std::to_string(id));
        if (stopTimerAfter != 0 && timerCount == stopTimerAfter) dialog->KillTimer(id);
    }
    void OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) override {
        messages.push_back({message, wParam});
    }
    ui::CloseAction OnClose() override {
        log.push_back("WM_CLOSE");
        return keepOpen ? ui::CloseAction::KeepOpen : ui::CloseAction::Close;
    }

    ui::Dialog* dialog = nullptr;
    std::vector<std::string> log;
    std::vector<std::pair<unsigned, std::uintptr_t>> messages;
    int timerCount = 0;
    int stopTimerAfter = 0;
    bool keepOpen = false;
};

class HeadlessBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = backend.CreateDialog(WindowTemplate(), windowHandler);
        page = window->CreateChild(PageTemplate(), pageHandler);
        window->Show(true);
        page->Show(true);
    }

    ui::headless::HeadlessBackend backend;
    ui::headless::Driver driver{backend};
    Recorder windowHandler;
    Recorder pageHandler;
    std::unique_ptr<ui::Dialog> window;
    std::unique_ptr<ui::Dialog> page;
};

TEST_F(HeadlessBackendTest, ControlsSitWhereTheTemplatePutsThemInTheFontsDialogUnits) {
    const ui::DialogBaseUnits units = backend.BaseUnits();
    for (const ui::ControlTemplate& control : PageTemplate().controls) {
        EXPECT_EQ(page->GetControlRect(control.id), ui::MapDialogRect(control.rect, units))
            << control.id;
    }
    EXPECT_EQ(window->GetRect(),
              (ui::Rect{0, 0, ui::MulDiv(350, units.x, 4), ui::MulDiv(260, units.y, 8)}));
    EXPECT_EQ(page->GetRect().width, ui::MulDiv(336, units.x, 4));
    // A page goes where the wizard puts it, on the frame of its window.
    page->Move(window->GetControlRect(1014));
    EXPECT_EQ(page->GetRect(), ui::MapDialogRect({7, 28, 336, 225}, units));
}

TEST_F(HeadlessBackendTest, EveryControlKeepsWhatItIsGiven) {
    EXPECT_EQ(page->GetText(1011), L"SPLASH placeholder") << "template text";
    page->SetText(1011, L"Bienvenue \x2014 \x0414\x043e\x0431\x0440\x043e");
    EXPECT_EQ(page->GetText(1011), L"Bienvenue \x2014 \x0414\x043e\x0431\x0440\x043e");

    EXPECT_FALSE(page->IsControlEnabled(1022)) << "created disabled";
    EXPECT_FALSE(page->IsControlVisible(1048)) << "created hidden";
    page->EnableControl(1022, true);
    page->ShowControl(1048, true);
    page->ShowControl(1010, false);
    EXPECT_TRUE(page->IsControlEnabled(1022));
    EXPECT_TRUE(page->IsControlVisible(1048));
    EXPECT_FALSE(page->IsControlVisible(1010));

    page->SetCheck(1044, true);
    EXPECT_TRUE(page->GetCheck(1044));

    EXPECT_EQ(page->GetCurSel(1000), -1);
    EXPECT_EQ(page->AddString(1000, L"English"), 0);
    EXPECT_EQ(page->AddString(1000, L"Deutsch"), 1);
    page->SetCurSel(1000, 1);
    EXPECT_EQ(page->GetCurSel(1000), 1);
    EXPECT_EQ(page->GetText(1000), L"Deutsch") << "a drop-down list reads as its selection";
    page->SetCurSel(1000, 2);
    EXPECT_EQ(page->GetCurSel(1000), -1) << "an index past the list clears the selection";
    EXPECT_EQ(page->GetItems(1000), (std::vector<std::wstring>{L"English", L"Deutsch"}));
    page->ResetContent(1000);
    EXPECT_TRUE(page->GetItems(1000).empty());

    page->SetRange(1043, 0, 100);
    page->SetPos(1043, 140);
    EXPECT_EQ(page->GetProgress(1043), (ui::ProgressState{0, 100, 100, false})) << "clamped";
    page->SetPos(1043, 42);
    page->SetMarquee(1043, true, 30);
    EXPECT_EQ(page->GetProgress(1043), (ui::ProgressState{0, 100, 42, true}));
    page->SetMarquee(1043, false, 0);
    EXPECT_FALSE(page->GetProgress(1043).marquee);

    const auto picture = std::make_shared<ui::Image>(std::vector<std::uint8_t>{1, 2, 3});
    page->SetImage(1016, picture);
    EXPECT_EQ(page->GetImage(1016), picture);
    page->SetImage(1016, nullptr);
    EXPECT_EQ(page->GetImage(1016), nullptr);

    page->MoveControl(1039, {10, 20, 30, 40});
    EXPECT_EQ(page->GetControlRect(1039), (ui::Rect{10, 20, 30, 40}));
    EXPECT_GT(page->TextWidth(1039, L"Privacy Policy"), page->TextWidth(1039, L"EULA"));

    // An id the template does not have changes nothing and reads as empty.
    page->SetText(4242, L"x");
    EXPECT_EQ(page->GetText(4242), L"");
    EXPECT_FALSE(page->IsControlVisible(4242));
    EXPECT_EQ(page->AddString(4242, L"x"), -1);
}

TEST_F(HeadlessBackendTest, TheWindowKeepsItsTitleMenuAndFrame) {
    window->SetTitle(L"Quorvane Setup");
    EXPECT_EQ(driver.Title(), L"Quorvane Setup");
    EXPECT_TRUE(window->HasMinimizeBox());
    window->SetMinimizeBox(false);
    EXPECT_FALSE(window->HasMinimizeBox());

    window->AppendSystemMenuItem(ui::kIdmAboutBox, L"About Tarnwick...");
    window->RemoveSystemMenuItem(ui::kScClose);
    std::vector<ui::SystemMenuItem> menu = driver.SystemMenu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back(), (ui::SystemMenuItem{ui::kIdmAboutBox, L"About Tarnwick..."}));
    for (const ui::SystemMenuItem& item : menu) EXPECT_NE(item.command, ui::kScClose);
    EXPECT_FALSE(driver.Close()) << "without its Close item the close box does nothing";
    EXPECT_TRUE(windowHandler.log.back() != "WM_CLOSE");

    window->AppendSystemMenuItem(ui::kScClose, L"Close");
    menu = driver.SystemMenu();
    EXPECT_EQ(menu.back(), (ui::SystemMenuItem{ui::kScClose, L"Close"}));
}

TEST_F(HeadlessBackendTest, NotificationsArriveInTheOrderTheUserCausedThem) {
    page->AddString(1000, L"English");
    page->AddString(1000, L"Deutsch");
    page->SetText(1042,
                  L"Read the <a href=\"https://example.com/eula\">EULA</a> and the "
                  L"<a href=\"https://example.com/privacy\">Privacy Policy</a>");
    page->SetText(1046, L"Terms at https://example.com/terms apply.");

    EXPECT_TRUE(driver.SelectComboItem(1000, L"Deutsch"));
    EXPECT_TRUE(driver.Click(1044));
    EXPECT_TRUE(driver.Click(1034));
    EXPECT_TRUE(driver.ClickLink(1042, 1));
    EXPECT_TRUE(driver.ClickUrl(1046, L"https://example.com/terms"));
    EXPECT_TRUE(driver.Click(1039));
    EXPECT_TRUE(driver.Click(1044));
    EXPECT_TRUE(driver.Click(1031));
    EXPECT_TRUE(driver.Click(1010));

    EXPECT_EQ(pageHandler.log, (std::vector<std::string>{
                                   "init",
                                   "CBN_SELCHANGE 1000 1",
                                   "BN_CLICKED 1044 checked",
                                   "BN_CLICKED 1034 checked",
                                   "NM_CLICK 1042 https://example.com/privacy",
                                   "NM_CLICK 1046 https://example.com/terms",
                                   "BN_CLICKED 1039",
                                   "BN_CLICKED 1044 clear",
                                   "BN_CLICKED 1031 checked",
                                   "BN_CLICKED 1010",
                               }));
    EXPECT_FALSE(page->GetCheck(1034)) << "a radio button clears the others of its group";
    EXPECT_TRUE(page->GetCheck(1031));
}

TEST_F(HeadlessBackendTest, WhatTheUserCannotReachTakesNoInput) {
    const std::size_t before = pageHandler.log.size();
    EXPECT_FALSE(driver.Click(1022)) << "disabled";
    EXPECT_FALSE(driver.Click(1048)) << "hidden";
    EXPECT_FALSE(driver.Click(1011)) << "a static is no button";
    EXPECT_FALSE(driver.SelectComboItem(1000, L"Klingon")) << "no such item";
    EXPECT_FALSE(driver.ClickLink(1042, 0)) << "no link in the text";
    EXPECT_FALSE(driver.ClickUrl(1046, L"https://elsewhere.example")) << "not in the text";
    page->Show(false);
    EXPECT_FALSE(driver.Click(1010)) << "on a hidden page";
    page->Show(true);
    window->Show(false);
    EXPECT_FALSE(driver.Click(1010)) << "in a hidden window";
    EXPECT_EQ(pageHandler.log.size(), before);
}

// Two pages with the same button: the user reaches the one on the page shown.
TEST_F(HeadlessBackendTest, AClickGoesToThePageThatIsShown) {
    Recorder otherHandler;
    const std::unique_ptr<ui::Dialog> other = window->CreateChild(PageTemplate(), otherHandler);
    EXPECT_TRUE(driver.Click(1010));
    other->Show(true);
    page->Show(false);
    EXPECT_TRUE(driver.Click(1010));
    EXPECT_EQ(pageHandler.log.back(), "BN_CLICKED 1010");
    EXPECT_EQ(otherHandler.log.back(), "BN_CLICKED 1010");
    EXPECT_EQ(std::count(pageHandler.log.begin(), pageHandler.log.end(), "BN_CLICKED 1010"), 1);
}

TEST_F(HeadlessBackendTest, MessagesPostedFromOtherThreadsArriveOnTheWindowsThreadInPostingOrder) {
    constexpr int kPerThread = 2000;
    const std::shared_ptr<ui::MessageTarget> target = page->Target();
    std::vector<std::thread> posters;
    for (unsigned thread = 0; thread < 2; ++thread) {
        posters.emplace_back([target, thread] {
            for (int i = 0; i < kPerThread; ++i) {
                target->PostMessage(ui::kWmUser + 1 + thread, static_cast<std::uintptr_t>(i), 0);
            }
        });
    }
    ASSERT_TRUE(
        driver.RunUntil([&] { return pageHandler.messages.size() == 2 * kPerThread; }, 20s));
    for (auto& poster : posters) poster.join();
    std::uintptr_t next[2] = {0, 0};
    for (const auto& [message, wParam] : pageHandler.messages) {
        const unsigned thread = message - ui::kWmUser - 1;
        ASSERT_LT(thread, 2u);
        EXPECT_EQ(wParam, next[thread]++) << "from thread " << thread;
    }
}

TEST_F(HeadlessBackendTest, AMessageToAWindowThatIsGoneIsDropped) {
    const std::shared_ptr<ui::MessageTarget> target = page->Target();
    target->PostMessage(ui::kWmUser + 3, 1, 0);  // posted while the page lives
    page.reset();
    target->PostMessage(ui::kWmUser + 3, 2, 0);  // posted after it went
    backend.Pump();
    EXPECT_TRUE(pageHandler.messages.empty());

    // A page goes with its window too.
    Recorder childHandler;
    std::shared_ptr<ui::MessageTarget> childTarget;
    {
        std::unique_ptr<ui::Dialog> child = window->CreateChild(PageTemplate(), childHandler);
        childTarget = child->Target();
        window.reset();
        childTarget->PostMessage(ui::kWmUser + 4, 0, 0);
        backend.Pump();
        child->SetText(1011, L"after");
        EXPECT_EQ(child->GetText(1011), L"");
    }
    EXPECT_TRUE(childHandler.messages.empty());
}

TEST_F(HeadlessBackendTest, TimersFireUntilKilledAndRestartWhenSetAgain) {
    pageHandler.stopTimerAfter = 3;
    page->SetTimer(0x1000, 10);
    ASSERT_TRUE(driver.RunUntil([&] { return pageHandler.timerCount == 3; }, 5s));
    EXPECT_FALSE(driver.RunUntil([&] { return pageHandler.timerCount > 3; }, 100ms));

    pageHandler.stopTimerAfter = 5;
    page->SetTimer(0x1000, 10);
    ASSERT_TRUE(driver.RunUntil([&] { return pageHandler.timerCount == 5; }, 5s));
    EXPECT_EQ(pageHandler.log.back(), "WM_TIMER 4096");

    // A timer of a window that went never fires.
    page->SetTimer(0x1002, 1);
    page.reset();
    EXPECT_FALSE(driver.RunUntil([&] { return pageHandler.timerCount > 5; }, 50ms));
}

TEST_F(HeadlessBackendTest,
       TheModalLoopEndsWithTheResultOfEndDialogOrACloseAndAnotherThreadCanDriveIt) {
    std::thread user([&] {
        driver.WaitForControl(1010, 5s);
        windowHandler.keepOpen = true;  // read on the windows' thread only after this call
        driver.Close();
        driver.Click(1010);
    });
    pageHandler.stopTimerAfter = 0;
    // The page ends the run when Next is clicked.
    struct EndOnNext : Recorder {
        ui::Dialog* window = nullptr;
        void OnCommand(int id, unsigned code) override {
            Recorder::OnCommand(id, code);
            if (id == 1010) window->EndDialog(7);
        }
    } ending;
    ending.window = window.get();
    const std::unique_ptr<ui::Dialog> endingPage = window->CreateChild(PageTemplate(), ending);
    page->Show(false);
    endingPage->Show(true);
    EXPECT_EQ(backend.RunModal(*window), 7);
    user.join();
    EXPECT_EQ(windowHandler.log.back(), "WM_CLOSE") << "asked, and kept open";

    // Without a handler that keeps it open, a close ends the loop with Cancel.
    Recorder plainHandler;
    const std::unique_ptr<ui::Dialog> plain = backend.CreateDialog(WindowTemplate(), plainHandler);
    plain->PostMessage(ui::kWmClose, 0, 0);
    EXPECT_EQ(backend.RunModal(*plain), ui::kIdCancel);
}

TEST_F(HeadlessBackendTest, MessageBoxesTakeTheQueuedAnswersAndAreRecorded) {
    const std::shared_ptr<ui::MessageBoxes> boxes = backend.GetMessageBoxes();
    driver.AnswerNextMessageBox(ui::kIdCancel);
    EXPECT_EQ(boxes->Show(L"Quit?", L"", ui::kMbOkCancel | ui::kMbIconQuestion), ui::kIdCancel);
    EXPECT_EQ(boxes->Show(L"Done", L"Setup", ui::kMbOk), ui::kIdOk) << "no answer queued: Enter";
    const std::vector<ui::headless::ShownMessageBox> shown = driver.MessageBoxesShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"Quit?");
    EXPECT_EQ(shown[0].caption, L"");
    EXPECT_EQ(shown[0].flags, ui::kMbOkCancel | ui::kMbIconQuestion);
    EXPECT_EQ(shown[1].answer, ui::kIdOk);
}

}  // namespace
