// What the user does reaches the page code as the platform's notifications, in the order it
// happened; what the program does to its controls sends none.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "QtTestSupport.h"
#include "ui/Messages.h"

namespace {

using qttest::AsQt;
using qttest::Backend;
using qttest::ControlOf;
using qttest::PopupWith;
using qttest::RecordingHandler;
using ui::ControlKind;
using Events = std::vector<std::string>;

// Ids 30 to 32 and 40 to 41 form two separate radio groups, because each group starts at a control
// marked kStyleGroup. Control 15 is the default button that Enter presses. Control 21 holds one
// link with an href and one without, and control 22's text contains a URL for auto-detection to
// find.
ui::DialogTemplate InputWindow() {
    return PopupWith({
        {14, ControlKind::PushButton, {5, 5, 50, 14}, ui::kStyleTabStop, L"Back"},
        {15, ControlKind::DefaultPushButton, {60, 5, 50, 14}, ui::kStyleTabStop, L"Next"},
        {16, ControlKind::ComboBox, {115, 5, 80, 60}, ui::kStyleVerticalScroll, L""},
        {17, ControlKind::CheckBox, {5, 22, 90, 10}, ui::kStyleNone, L"Check"},
        {30, ControlKind::RadioButton, {5, 34, 40, 10}, ui::kStyleGroup, L"A1"},
        {31, ControlKind::RadioButton, {50, 34, 40, 10}, ui::kStyleNone, L"A2"},
        {32, ControlKind::RadioButton, {95, 34, 40, 10}, ui::kStyleNone, L"A3"},
        {40, ControlKind::RadioButton, {5, 46, 40, 10}, ui::kStyleGroup, L"B1"},
        {41, ControlKind::RadioButton, {50, 46, 40, 10}, ui::kStyleNone, L"B2"},
        {21,
         ControlKind::SysLink,
         {5, 58, 190, 20},
         ui::kStyleNone,
         L"Agree to the <a href=\"https://example.com/eula\">Licence</a> and the "
         L"<a>Privacy Policy</a>."},
        {22,
         ControlKind::RichEdit,
         {5, 80, 190, 24},
         ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
             ui::kStyleAutoUrlDetect,
         L"Terms at https://example.com/terms?lang=de&x=1 apply."},
        {23, ControlKind::LinkButton, {5, 106, 60, 9}, ui::kStyleNone, L"Privacy"},
    });
}

TEST(QtBackendInput, ClicksArriveAsButtonClickedInOrder) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);

    // click() on a button emits its clicked signal just as a mouse click would, so each of these
    // calls must come out as one command, in call order, with the control's id and 0.
    ControlOf<QPushButton>(*dialog, 15)->click();
    ControlOf<QCheckBox>(*dialog, 17)->click();
    ControlOf<QPushButton>(*dialog, 14)->click();
    ControlOf<QPushButton>(*dialog, 23)->click();
    ControlOf<QCheckBox>(*dialog, 17)->click();

    EXPECT_EQ(handler.Events("command"), (Events{"command 15 0", "command 17 0", "command 14 0",
                                                 "command 23 0", "command 17 0"}));
    // The check box was clicked twice, so it ends unchecked again.
    EXPECT_FALSE(dialog->GetCheck(17));
}

TEST(QtBackendInput, AClickedCheckBoxIsToggledBeforeItsNotification) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    bool checkedWhenNotified = false;
    // The state is read from inside the notification, so the test sees what page code would see at
    // that moment rather than the state after click() returns.
    handler.onCommand = [&](int id, unsigned) {
        if (id == 17) checkedWhenNotified = handler.dialog->GetCheck(17);
    };

    ControlOf<QCheckBox>(*dialog, 17)->click();
    EXPECT_TRUE(checkedWhenNotified);
    EXPECT_TRUE(dialog->GetCheck(17));
}

TEST(QtBackendInput, AClickedRadioButtonClearsTheOthersOfItsGroupOnly) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->SetCheck(30, true);
    // SetCheck does not clear the rest of the group, so the click on 32 below has to clear both 30
    // and 31.
    dialog->SetCheck(31, true);  // two checked, as the program may leave them
    dialog->SetCheck(40, true);

    ControlOf<QRadioButton>(*dialog, 32)->click();
    EXPECT_FALSE(dialog->GetCheck(30));
    EXPECT_FALSE(dialog->GetCheck(31));
    EXPECT_TRUE(dialog->GetCheck(32));
    // 40 opens the second group, so a click inside the first group must leave it checked.
    EXPECT_TRUE(dialog->GetCheck(40));

    ControlOf<QRadioButton>(*dialog, 41)->click();
    EXPECT_FALSE(dialog->GetCheck(40));
    EXPECT_TRUE(dialog->GetCheck(41));
    EXPECT_TRUE(dialog->GetCheck(32));

    // Clicking the checked button keeps it checked and still reports the click.
    ControlOf<QRadioButton>(*dialog, 41)->click();
    EXPECT_TRUE(dialog->GetCheck(41));
    // Only the clicks are reported; the three SetCheck calls above add nothing to the list.
    EXPECT_EQ(handler.Events("command"), (Events{"command 32 0", "command 41 0", "command 41 0"}));
}

TEST(QtBackendInput, ArrowKeysMoveTheCheckWithinARadioGroup) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);
    dialog->Focus();
    // Arrow keys only act in an active window with focus on the radio button, so the test waits
    // for activation before setting focus.
    ASSERT_TRUE(qttest::WaitUntil([&] { return AsQt(*dialog).Widget()->isActiveWindow(); }));
    dialog->SetCheck(30, true);
    dialog->SetFocus(30);

    // Right moves both focus and check from 30 to 31 in the same group, and the move is reported
    // as a command from 31, as a click would be.
    QTest::keyClick(AsQt(*dialog).ControlWidget(30), Qt::Key_Right);
    EXPECT_TRUE(dialog->GetCheck(31));
    EXPECT_FALSE(dialog->GetCheck(30));
    EXPECT_EQ(handler.Events("command"), (Events{"command 31 0"}));
}

TEST(QtBackendInput, AChosenComboBoxItemArrivesAsSelectionChange) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    for (const wchar_t* item : {L"English", L"Deutsch", L"polski"}) dialog->AddString(16, item);
    dialog->SetCurSel(16, 0);
    // -2 differs from every index and from -1, so the check tells "never notified" apart from any
    // selection.
    int selectedWhenNotified = -2;
    handler.onCommand = [&](int id, unsigned) {
        if (id == 16) selectedWhenNotified = handler.dialog->GetCurSel(16);
    };

    // Down on the closed combo box moves the selection by one without opening the list; the
    // notification already reads index 1.
    QTest::keyClick(ControlOf<QComboBox>(*dialog, 16), Qt::Key_Down);
    EXPECT_EQ(selectedWhenNotified, 1);
    QTest::keyClick(ControlOf<QComboBox>(*dialog, 16), Qt::Key_Down);
    EXPECT_EQ(dialog->GetCurSel(16), 2);
    EXPECT_EQ(dialog->GetText(16), L"polski");
    // Both events carry 1 in their last field, although the index went first to 1 and then to 2.
    EXPECT_EQ(handler.Events("command"), (Events{"command 16 1", "command 16 1"}));
}

TEST(QtBackendInput, WhatTheProgramDoesSendsNoNotification) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->AddString(16, L"one");
    dialog->AddString(16, L"two");

    dialog->SetCheck(17, true);
    dialog->SetCheck(30, true);
    dialog->SetCurSel(16, 1);
    dialog->SetText(21, L"<a href=\"x\">x</a>");
    dialog->SetText(22, L"https://example.com");
    dialog->ResetContent(16);
    // Lets any queued signal from the calls above arrive before checking; only the "init" from
    // creation may be recorded.
    qttest::ProcessEventsFor(std::chrono::milliseconds(20));

    EXPECT_EQ(handler.events, (Events{"init"}));
}

TEST(QtBackendInput, ALinkReportsItsUrl) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);
    dialog->Focus();
    ASSERT_TRUE(qttest::WaitUntil([&] { return AsQt(*dialog).Widget()->isActiveWindow(); }));
    QLabel* link = ControlOf<QLabel>(*dialog, 21);

    // The keyboard's way through the links: Tab to a link, Enter to follow it.
    dialog->SetFocus(21);
    // Tab inside the label moves between its links rather than to the next control: the first Tab
    // and Return follow the href link, the second pair follows the link without one.
    QTest::keyClick(link, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Tab);
    QTest::keyClick(link, Qt::Key_Return);

    // A link without href reports an empty URL.
    EXPECT_EQ(handler.Events("notify"),
              (Events{"notify 21 -2 https://example.com/eula", "notify 21 -2 "}));
}

TEST(QtBackendInput, AClickOnAUrlOfRichTextReportsTheUrlAndOpensNothing) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);
    auto* browser = ControlOf<QTextBrowser>(*dialog, 22);
    ASSERT_TRUE(qttest::WaitUntil([&] { return browser->isVisible(); }));

    // The click point comes from the cursor rectangle two characters into the found text, so it
    // lands on the URL whatever font and size the browser uses.
    const QTextCursor found = browser->document()->find("example.com/terms");
    ASSERT_FALSE(found.isNull());
    QTextCursor inside(browser->document());
    inside.setPosition(found.selectionStart() + 2);
    const QPoint where = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, where);

    EXPECT_EQ(handler.Events("notify"),
              (Events{"notify 22 -2 https://example.com/terms?lang=de&x=1"}));
    // Still the same text: the browser followed nothing.
    EXPECT_EQ(browser->toPlainText(), "Terms at https://example.com/terms?lang=de&x=1 apply.");
    // An empty source() shows the browser did not navigate.
    EXPECT_TRUE(browser->source().isEmpty());
}

TEST(QtBackendInput, EnterPressesTheDefaultButtonAndEscapeAsksToClose) {
    RecordingHandler handler;
    // KeepOpen makes the handler refuse the close, so the window stays visible and shows that
    // Escape only asked.
    handler.closeAction = ui::CloseAction::KeepOpen;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);
    QWidget* window = AsQt(*dialog).Widget();

    // Return sent to the window rather than to a button is taken by the default button, 15.
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Escape);

    EXPECT_EQ(handler.Events("command"), (Events{"command 15 0"}));
    // Escape is the close box's request: the window's code decides.
    EXPECT_EQ(handler.Events("close"), (Events{"close"}));
    EXPECT_TRUE(window->isVisible());
}

TEST(QtBackendInput, SpacePressesALinkButton) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->Show(true);

    // Space on the link button 23 is reported as a command, the same as a click.
    QTest::keyClick(AsQt(*dialog).ControlWidget(23), Qt::Key_Space);
    EXPECT_EQ(handler.Events("command"), (Events{"command 23 0"}));
}

TEST(QtBackendInput, ADisabledButtonSendsNothing) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(InputWindow(), handler);
    dialog->EnableControl(14, false);

    // click() on a disabled button does nothing, so no command reaches the handler.
    ControlOf<QPushButton>(*dialog, 14)->click();
    EXPECT_TRUE(handler.Events("command").empty());
}

}  // namespace
