// The state operations of each control kind, as the page code reads them back, and the Qt
// widget behind each control.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QWindow>

#include "QtTestSupport.h"
#include "ui/Messages.h"

namespace {

using qttest::AsQt;
using qttest::Backend;
using qttest::ControlOf;
using qttest::PopupWith;
using qttest::RecordingHandler;
using ui::ControlKind;

ui::DialogTemplate EveryKind() {
    return PopupWith({
        {10, ControlKind::Static, {5, 5, 100, 10}, ui::kStyleNone, L"<Product_Title> & more"},
        {11,
         ControlKind::Static,
         {5, 15, 100, 10},
         ui::kStyleCentre | ui::kStyleCentreVertically,
         L"Centred"},
        {12, ControlKind::EtchedLine, {5, 26, 190, 1}, ui::kStyleNone, L""},
        {13, ControlKind::GreyFrame, {5, 28, 190, 80}, ui::kStyleNone, L""},
        {14, ControlKind::PushButton, {5, 30, 50, 14}, ui::kStyleTabStop, L"Back"},
        {15, ControlKind::DefaultPushButton, {60, 30, 50, 14}, ui::kStyleTabStop, L"Next"},
        {16, ControlKind::ComboBox, {115, 30, 80, 60}, ui::kStyleVerticalScroll, L""},
        {17, ControlKind::CheckBox, {5, 46, 90, 10}, ui::kStyleNone, L"Check"},
        {18, ControlKind::RadioButton, {5, 58, 40, 10}, ui::kStyleGroup, L"One"},
        {19, ControlKind::RadioButton, {50, 58, 40, 10}, ui::kStyleNone, L"Two"},
        {20, ControlKind::ProgressBar, {5, 70, 90, 8}, ui::kStyleNone, L""},
        {21, ControlKind::SysLink, {100, 46, 95, 20}, ui::kStyleNone, L""},
        {22,
         ControlKind::RichEdit,
         {100, 68, 95, 30},
         ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
             ui::kStyleAutoUrlDetect,
         L""},
        {23, ControlKind::LinkButton, {5, 80, 60, 9}, ui::kStyleNone, L"Privacy"},
        {24, ControlKind::ImageStatic, {70, 80, 16, 16}, ui::kStyleNone, L""},
        {25, ControlKind::Static, {5, 100, 60, 8}, ui::kStyleHidden | ui::kStyleDisabled, L"Off"},
    });
}

TEST(QtBackendControls, EachKindIsARealQtWidget) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);

    EXPECT_NE(ControlOf<QLabel>(*dialog, 10), nullptr);
    const auto* line = ControlOf<QFrame>(*dialog, 12);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    const auto* frame = ControlOf<QFrame>(*dialog, 13);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    const auto* back = ControlOf<QPushButton>(*dialog, 14);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isDefault());
    const auto* next = ControlOf<QPushButton>(*dialog, 15);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isDefault());
    const auto* combo = ControlOf<QComboBox>(*dialog, 16);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_NE(ControlOf<QCheckBox>(*dialog, 17), nullptr);
    EXPECT_NE(ControlOf<QRadioButton>(*dialog, 18), nullptr);
    const auto* bar = ControlOf<QProgressBar>(*dialog, 20);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isTextVisible());
    const auto* link = ControlOf<QLabel>(*dialog, 21);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->textFormat(), Qt::RichText);
    EXPECT_FALSE(link->openExternalLinks());
    const auto* rich = ControlOf<QTextBrowser>(*dialog, 22);
    ASSERT_NE(rich, nullptr);
    EXPECT_TRUE(rich->isReadOnly());
    EXPECT_FALSE(rich->openLinks());
    EXPECT_FALSE(rich->openExternalLinks());
    EXPECT_EQ(rich->frameShape(), QFrame::Box);
    const auto* linkButton = ControlOf<QPushButton>(*dialog, 23);
    ASSERT_NE(linkButton, nullptr);
    EXPECT_TRUE(linkButton->isFlat());
    EXPECT_TRUE(linkButton->font().underline());
    // In the dialog's font, like every other control.
    EXPECT_EQ(QFontInfo(linkButton->font()).family(),
              QFontInfo(AsQt(*dialog).Widget()->font()).family());
    EXPECT_EQ(QFontInfo(linkButton->font()).pixelSize(),
              QFontInfo(AsQt(*dialog).Widget()->font()).pixelSize());
    const auto* image = ControlOf<QLabel>(*dialog, 24);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->hasScaledContents());
}

TEST(QtBackendControls, StaticTextIsShownAsWrittenAndAlignedByItsStyle) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const auto* label = ControlOf<QLabel>(*dialog, 10);

    EXPECT_EQ(dialog->GetText(10), L"<Product_Title> & more");
    EXPECT_EQ(label->text(), "<Product_Title> & more");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_TRUE(label->wordWrap());
    const auto* centred = ControlOf<QLabel>(*dialog, 11);
    EXPECT_EQ(centred->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_FALSE(centred->wordWrap());

    dialog->SetText(10, L"Za\x017c\x00f3\x0142\x0107 <b>not bold</b>\r\nsecond line");
    EXPECT_EQ(dialog->GetText(10), L"Za\x017c\x00f3\x0142\x0107 <b>not bold</b>\r\nsecond line");
    EXPECT_EQ(label->text().toStdWString(),
              L"Za\x017c\x00f3\x0142\x0107 <b>not bold</b>\r\nsecond line");
}

TEST(QtBackendControls, ButtonTextsRoundTrip) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    for (const int id : {14, 15, 17, 18, 23}) {
        dialog->SetText(id, L"Label " + std::to_wstring(id));
        EXPECT_EQ(dialog->GetText(id), L"Label " + std::to_wstring(id));
        EXPECT_EQ(ControlOf<QAbstractButton>(*dialog, id)->text().toStdWString(),
                  L"Label " + std::to_wstring(id));
    }
}

TEST(QtBackendControls, VisibilityAndEnablingAreTheControlsOwn) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);

    // From the template's style bits.
    EXPECT_FALSE(dialog->IsControlVisible(25));
    EXPECT_FALSE(dialog->IsControlEnabled(25));
    // The window is not shown yet; the controls still are, in it.
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(dialog->IsControlVisible(14));
    EXPECT_TRUE(dialog->IsControlEnabled(14));

    dialog->ShowControl(14, false);
    dialog->EnableControl(15, false);
    EXPECT_FALSE(dialog->IsControlVisible(14));
    EXPECT_TRUE(AsQt(*dialog).ControlWidget(14)->isHidden());
    EXPECT_FALSE(dialog->IsControlEnabled(15));
    EXPECT_FALSE(AsQt(*dialog).ControlWidget(15)->isEnabled());

    // A disabled window leaves its controls' own state alone.
    dialog->Enable(false);
    EXPECT_TRUE(dialog->IsControlEnabled(17));
    EXPECT_FALSE(AsQt(*dialog).ControlWidget(17)->isEnabled());
    dialog->Enable(true);

    dialog->ShowControl(25, true);
    dialog->EnableControl(25, true);
    EXPECT_TRUE(dialog->IsControlVisible(25));
    EXPECT_TRUE(dialog->IsControlEnabled(25));
}

TEST(QtBackendControls, CheckBoxesKeepTheirCheck) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);

    EXPECT_FALSE(dialog->GetCheck(17));
    dialog->SetCheck(17, true);
    EXPECT_TRUE(dialog->GetCheck(17));
    EXPECT_TRUE(ControlOf<QCheckBox>(*dialog, 17)->isChecked());
    dialog->SetCheck(17, false);
    EXPECT_FALSE(dialog->GetCheck(17));
    // Buttons that do not check read unchecked.
    dialog->SetCheck(14, true);
    EXPECT_FALSE(dialog->GetCheck(14));
}

TEST(QtBackendControls, SettingARadioButtonChangesOnlyThatButton) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);

    dialog->SetCheck(18, true);
    EXPECT_TRUE(dialog->GetCheck(18));
    EXPECT_FALSE(dialog->GetCheck(19));
    // As the platform's BM_SETCHECK: the other button of the group is left as it was...
    dialog->SetCheck(19, true);
    EXPECT_TRUE(dialog->GetCheck(19));
    EXPECT_TRUE(dialog->GetCheck(18));
    // ...and a checked button can be cleared.
    dialog->SetCheck(18, false);
    dialog->SetCheck(19, false);
    EXPECT_FALSE(dialog->GetCheck(18));
    EXPECT_FALSE(dialog->GetCheck(19));
    EXPECT_TRUE(handler.Events("command").empty());
}

TEST(QtBackendControls, ComboBoxItemsAndSelection) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const auto* combo = ControlOf<QComboBox>(*dialog, 16);

    EXPECT_EQ(dialog->GetCurSel(16), -1);
    EXPECT_EQ(dialog->AddString(16, L"English"), 0);
    EXPECT_EQ(dialog->AddString(16, L"Deutsch"), 1);
    EXPECT_EQ(dialog->AddString(16, L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439"), 2);
    // Adding selects nothing, as on the platform.
    EXPECT_EQ(dialog->GetCurSel(16), -1);
    EXPECT_EQ(dialog->GetText(16), L"");
    EXPECT_EQ(dialog->GetItems(16),
              (std::vector<std::wstring>{L"English", L"Deutsch",
                                         L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439"}));
    EXPECT_EQ(combo->count(), 3);

    dialog->SetCurSel(16, 2);
    EXPECT_EQ(dialog->GetCurSel(16), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(dialog->GetText(16), L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439");
    dialog->SetCurSel(16, 7);
    EXPECT_EQ(dialog->GetCurSel(16), -1);
    dialog->SetCurSel(16, 0);
    dialog->SetCurSel(16, -1);
    EXPECT_EQ(dialog->GetCurSel(16), -1);

    dialog->ResetContent(16);
    EXPECT_TRUE(dialog->GetItems(16).empty());
    EXPECT_EQ(dialog->GetCurSel(16), -1);
    EXPECT_EQ(dialog->AddString(16, L"again"), 0);
    EXPECT_EQ(dialog->AddString(14, L"not a combo box"), -1);
    EXPECT_TRUE(handler.Events("command").empty());
}

TEST(QtBackendControls, ProgressBarsKeepRangePositionAndMarquee) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const auto* bar = ControlOf<QProgressBar>(*dialog, 20);

    EXPECT_EQ(dialog->GetProgress(20), (ui::ProgressState{0, 100, 0, false}));
    dialog->SetRange(20, 0, 200);
    dialog->SetPos(20, 150);
    EXPECT_EQ(dialog->GetProgress(20), (ui::ProgressState{0, 200, 150, false}));
    EXPECT_EQ(bar->maximum(), 200);
    EXPECT_EQ(bar->value(), 150);

    // Positions stay in the range, as the platform's bar keeps them.
    dialog->SetPos(20, 500);
    EXPECT_EQ(dialog->GetProgress(20).position, 200);
    dialog->SetRange(20, 0, 100);
    EXPECT_EQ(dialog->GetProgress(20).position, 100);
    dialog->SetPos(20, -3);
    EXPECT_EQ(dialog->GetProgress(20).position, 0);

    // Marquee: a busy bar; the range and position come back when it ends.
    dialog->SetPos(20, 40);
    dialog->SetMarquee(20, true, 30);
    EXPECT_EQ(dialog->GetProgress(20), (ui::ProgressState{0, 100, 40, true}));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);
    dialog->SetPos(20, 60);
    EXPECT_EQ(bar->maximum(), 0);
    dialog->SetMarquee(20, false, 0);
    EXPECT_EQ(dialog->GetProgress(20), (ui::ProgressState{0, 100, 60, false}));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 60);

    // Other controls have no progress.
    dialog->SetPos(14, 3);
    EXPECT_EQ(dialog->GetProgress(14), ui::ProgressState{});
}

TEST(QtBackendControls, ImagesAreKeptAndShownStretched) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const auto* label = ControlOf<QLabel>(*dialog, 24);

    const std::shared_ptr<const ui::Image> picture = qttest::SolidPng(4, 2, Qt::red);
    dialog->SetImage(24, picture);
    EXPECT_EQ(dialog->GetImage(24), picture);
    EXPECT_FALSE(label->pixmap().isNull());
    EXPECT_EQ(label->pixmap().size(), QSize(4, 2));

    const auto garbage = std::make_shared<ui::Image>(std::vector<std::uint8_t>{1, 2, 3, 4});
    dialog->SetImage(24, garbage);
    EXPECT_EQ(dialog->GetImage(24), garbage);
    EXPECT_TRUE(label->pixmap().isNull());

    dialog->SetImage(24, picture);
    dialog->SetImage(24, nullptr);
    EXPECT_EQ(dialog->GetImage(24), nullptr);
    EXPECT_TRUE(label->pixmap().isNull());
}

TEST(QtBackendControls, LinkTextKeepsItsMarkupAndShowsLinks) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const std::wstring markup =
        L"Read the <a href=\"https://example.com/eula?a=1&b=2\">licence</a> & <a>more</a>";

    dialog->SetText(21, markup);
    EXPECT_EQ(dialog->GetText(21), markup);
    EXPECT_EQ(ControlOf<QLabel>(*dialog, 21)->text(),
              "Read the <a href=\"0\">licence</a> &amp; <a href=\"1\">more</a>");
}

TEST(QtBackendControls, RichTextShowsItsUrlsAsLinks) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    const std::wstring text = L"TERMS\r\nRead https://example.com/terms first.\r\n1. Grant";

    dialog->SetText(22, text);
    EXPECT_EQ(dialog->GetText(22), text);
    const auto* browser = ControlOf<QTextBrowser>(*dialog, 22);
    EXPECT_EQ(browser->toPlainText(), "TERMS\nRead https://example.com/terms first.\n1. Grant");
    EXPECT_TRUE(browser->toHtml().contains("href=\"0\""));
}

TEST(QtBackendControls, TheWindowsTitleVisibilityAndFrame) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    QWidget* window = AsQt(*dialog).Widget();

    EXPECT_EQ(dialog->GetTitle(), L"Test window");
    dialog->SetTitle(L"Tarnwick \x2014 setup");
    EXPECT_EQ(dialog->GetTitle(), L"Tarnwick \x2014 setup");
    EXPECT_EQ(window->windowTitle().toStdWString(), L"Tarnwick \x2014 setup");

    EXPECT_FALSE(dialog->IsVisible());
    dialog->Show(true);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(window->isVisible());

    // A popup has a minimize box until told otherwise; the window stays shown meanwhile.
    EXPECT_TRUE(dialog->HasMinimizeBox());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    dialog->SetMinimizeBox(false);
    EXPECT_FALSE(dialog->HasMinimizeBox());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->isVisible());
    dialog->SetMinimizeBox(true);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    dialog->Show(false);
    EXPECT_FALSE(dialog->IsVisible());

    dialog->SetIcon(qttest::SolidPng(16, 16, Qt::blue));
    EXPECT_FALSE(window->windowIcon().isNull());
    dialog->SetIcon(nullptr);
    EXPECT_TRUE(window->windowIcon().isNull());
}

TEST(QtBackendControls, TheSystemMenuCloseItemGovernsTheCloseButton) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    QWidget* window = AsQt(*dialog).Widget();

    // A dialog's menu, as the headless backend starts it: no restoring, sizing or maximising.
    const ui::SystemMenuItem move{0xF010, L"Move"};
    const ui::SystemMenuItem minimize{0xF020, L"Minimize"};
    const ui::SystemMenuItem close{ui::kScClose, L"Close"};
    const ui::SystemMenuItem about{ui::kIdmAboutBox, L"About Tarnwick..."};
    EXPECT_EQ(dialog->GetSystemMenuItems(),
              (std::vector<ui::SystemMenuItem>{move, minimize, close}));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    dialog->AppendSystemMenuItem(ui::kIdmAboutBox, L"About Tarnwick...");
    dialog->RemoveSystemMenuItem(ui::kScClose);
    EXPECT_EQ(dialog->GetSystemMenuItems(),
              (std::vector<ui::SystemMenuItem>{move, minimize, about}));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);

    dialog->AppendSystemMenuItem(ui::kScClose, L"Close");
    EXPECT_EQ(dialog->GetSystemMenuItems(),
              (std::vector<ui::SystemMenuItem>{move, minimize, about, close}));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    dialog->RemoveSystemMenuItem(4242);
    EXPECT_EQ(dialog->GetSystemMenuItems().size(), 4u);
}

TEST(QtBackendControls, APageHasNoSystemMenuNorMinimizeBox) {
    RecordingHandler handler;
    RecordingHandler pageHandler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    ui::DialogTemplate pageTemplate;
    pageTemplate.width = 100;
    pageTemplate.height = 50;
    const auto page = dialog->CreateChild(pageTemplate, pageHandler);

    EXPECT_TRUE(page->GetSystemMenuItems().empty());
    page->AppendSystemMenuItem(ui::kScClose, L"Close");
    EXPECT_TRUE(page->GetSystemMenuItems().empty());
    EXPECT_FALSE(page->HasMinimizeBox());
}

TEST(QtBackendControls, AnIdTheTemplateDoesNotHaveDoesNothingAndReadsEmpty) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(EveryKind(), handler);
    constexpr int kMissing = 4242;

    dialog->SetText(kMissing, L"x");
    dialog->ShowControl(kMissing, true);
    dialog->EnableControl(kMissing, true);
    dialog->SetCheck(kMissing, true);
    dialog->SetCurSel(kMissing, 0);
    dialog->SetRange(kMissing, 0, 5);
    dialog->SetImage(kMissing, qttest::SolidPng(1, 1, Qt::red));
    dialog->SetControlFont(kMissing, 12, 700);
    dialog->MoveControl(kMissing, {1, 2, 3, 4});
    dialog->SetFocus(kMissing);
    EXPECT_EQ(dialog->GetText(kMissing), L"");
    EXPECT_FALSE(dialog->IsControlVisible(kMissing));
    EXPECT_FALSE(dialog->IsControlEnabled(kMissing));
    EXPECT_FALSE(dialog->GetCheck(kMissing));
    EXPECT_EQ(dialog->GetCurSel(kMissing), -1);
    EXPECT_TRUE(dialog->GetItems(kMissing).empty());
    EXPECT_EQ(dialog->GetProgress(kMissing), ui::ProgressState{});
    EXPECT_EQ(dialog->GetImage(kMissing), nullptr);
    EXPECT_EQ(dialog->GetControlRect(kMissing), ui::Rect{});
    EXPECT_EQ(AsQt(*dialog).ControlWidget(kMissing), nullptr);
}

}  // namespace
