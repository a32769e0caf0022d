// Where the Qt backend puts windows and controls: template rectangles in dialog units, mapped
// to logical pixels through the base units of the dialog's font.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include "QtTestSupport.h"
#include "gui/Showcase.h"
#include "ui/DialogUnits.h"
#include "ui/qt/QtFonts.h"

namespace {

using qttest::AsQt;
using qttest::Backend;
using qttest::RecordingHandler;

ui::Rect Geometry(const QWidget* widget) {
    const QRect rect = widget->geometry();
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

TEST(QtBackendGeometry, BaseUnitsAreMeasuredOnTheDialogFont) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);
    const QFont font = AsQt(*dialog).Widget()->font();
    const QFontMetrics metrics(font);

    EXPECT_EQ(dialog->BaseUnits(),
              ui::BaseUnitsFromFont(
                  metrics.horizontalAdvance(QString::fromStdWString(ui::kBaseUnitLetters)),
                  metrics.height()));
    // The template's face or one that stands in for it, at the template's point size.
    EXPECT_TRUE(AsQt(*dialog).FontFamilies().contains(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString();
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_EQ(AsQt(*dialog).FontFamilies().first(), QStringLiteral("Microsoft Sans Serif"));
    // A 10 pt sans serif font at 96 DPI: about the platform's 7 × 16.
    EXPECT_GE(dialog->BaseUnits().x, 5);
    EXPECT_LE(dialog->BaseUnits().x, 9);
    EXPECT_GE(dialog->BaseUnits().y, 13);
    EXPECT_LE(dialog->BaseUnits().y, 19);
}

TEST(QtBackendGeometry, TheClientAreaIsTheTemplateSizeMapped) {
    RecordingHandler handler;
    const ui::DialogTemplate showcase = gui::ShowcaseTemplate();
    const auto dialog = Backend().CreateDialog(showcase, handler);
    const ui::Rect client =
        ui::MapDialogRect({0, 0, showcase.width, showcase.height}, dialog->BaseUnits());

    const QWidget* window = AsQt(*dialog).Widget();
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->width(), client.width);
    EXPECT_EQ(window->height(), client.height);
    // The wizard's window keeps its size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST(QtBackendGeometry, EveryControlSitsAtItsTemplateRectangleMapped) {
    RecordingHandler handler;
    const ui::DialogTemplate showcase = gui::ShowcaseTemplate();
    const auto dialog = Backend().CreateDialog(showcase, handler);
    const ui::DialogBaseUnits units = dialog->BaseUnits();

    for (const ui::ControlTemplate& control : showcase.controls) {
        SCOPED_TRACE("control " + std::to_string(control.id));
        const ui::Rect expected = ui::MapDialogRect(control.rect, units);
        const QWidget* widget = AsQt(*dialog).ControlWidget(control.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), AsQt(*dialog).Widget());
        if (control.kind == ui::ControlKind::ComboBox) {
            // The template's height is the open list's; the closed box is one line.
            const ui::Rect placed = Geometry(widget);
            EXPECT_EQ(placed.x, expected.x);
            EXPECT_EQ(placed.y, expected.y);
            EXPECT_EQ(placed.width, expected.width);
            EXPECT_EQ(placed.height, widget->sizeHint().height());
            EXPECT_LT(placed.height, expected.height);
            EXPECT_EQ(dialog->GetControlRect(control.id), placed);
        } else {
            EXPECT_EQ(Geometry(widget), expected);
            EXPECT_EQ(dialog->GetControlRect(control.id), expected);
        }
    }
    // The accept button of the showcase, at 274, 232, 71 × 22 dialog units.
    EXPECT_EQ(dialog->GetControlRect(1021),
              (ui::Rect{ui::MulDiv(274, units.x, 4), ui::MulDiv(232, units.y, 8),
                        ui::MulDiv(71, units.x, 4), ui::MulDiv(22, units.y, 8)}));
}

TEST(QtBackendGeometry, APageIsAHiddenChildAtTheTopLeftWithItsTemplateSize) {
    RecordingHandler handler;
    RecordingHandler pageHandler;
    const auto dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);
    ui::DialogTemplate pageTemplate;
    pageTemplate.id = 110;
    pageTemplate.width = 336;
    pageTemplate.height = 230;
    pageTemplate.controls = {{1009, ui::ControlKind::EtchedLine, {0, 198, 336, 1}, 0, L""}};
    const auto page = dialog->CreateChild(pageTemplate, pageHandler);

    EXPECT_EQ(pageHandler.events, std::vector<std::string>{"init"});
    const QWidget* pageWindow = AsQt(*page).Widget();
    EXPECT_EQ(pageWindow->parentWidget(), AsQt(*dialog).Widget());
    EXPECT_FALSE(pageWindow->isWindow());
    EXPECT_FALSE(page->IsVisible());
    const ui::Rect size = ui::MapDialogRect({0, 0, 336, 230}, page->BaseUnits());
    EXPECT_EQ(page->GetRect(), size);
    EXPECT_EQ(page->GetControlRect(1009), ui::MapDialogRect({0, 198, 336, 1}, page->BaseUnits()));

    page->Move({10, 20, 300, 200});
    EXPECT_EQ(page->GetRect(), (ui::Rect{10, 20, 300, 200}));
    EXPECT_EQ(Geometry(pageWindow), (ui::Rect{10, 20, 300, 200}));
    page->Show(true);
    EXPECT_TRUE(page->IsVisible());
}

TEST(QtBackendGeometry, ControlsMoveInPixelsOfTheClientArea) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);

    dialog->MoveControl(1017, {11, 12, 130, 40});
    EXPECT_EQ(dialog->GetControlRect(1017), (ui::Rect{11, 12, 130, 40}));
    EXPECT_EQ(Geometry(AsQt(*dialog).ControlWidget(1017)), (ui::Rect{11, 12, 130, 40}));

    // A combo box stays one line high; the height given is its list's.
    dialog->MoveControl(1000, {5, 6, 100, 200});
    const ui::Rect combo = dialog->GetControlRect(1000);
    EXPECT_EQ(combo.x, 5);
    EXPECT_EQ(combo.y, 6);
    EXPECT_EQ(combo.width, 100);
    EXPECT_LT(combo.height, 200);
}

TEST(QtBackendGeometry, TheTopLevelWindowMovesOnTheScreen) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);
    const ui::Rect before = dialog->GetRect();

    dialog->Move({40, 50, before.width, before.height});
    EXPECT_EQ(dialog->GetRect(), (ui::Rect{40, 50, before.width, before.height}));
}

TEST(QtBackendGeometry, TextWidthIsMeasuredInTheControlsFont) {
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);
    const QWidget* title = AsQt(*dialog).ControlWidget(1017);

    const int normal = dialog->TextWidth(1017, L"Welcome to the setup");
    EXPECT_EQ(normal, QFontMetrics(title->font()).horizontalAdvance("Welcome to the setup"));
    EXPECT_GT(normal, 0);
    EXPECT_EQ(dialog->TextWidth(1017, L""), 0);
    EXPECT_EQ(dialog->TextWidth(4242, L"no such control"), 0);

    // The title font of the pages: a cell 24 pixels high, weight 1000.
    dialog->SetControlFont(1017, 24, 1000);
    const QFont big = title->font();
    EXPECT_TRUE(QFontInfo(big).bold());
    EXPECT_GE(big.weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(big).family(), QFontInfo(AsQt(*dialog).Widget()->font()).family());
    EXPECT_NEAR(QFontMetrics(big).height(), 24, 1);
    EXPECT_GT(dialog->TextWidth(1017, L"Welcome to the setup"), normal);

    // A negative height is the characters' own, as a LOGFONT's.
    dialog->SetControlFont(1017, -11, 400);
    EXPECT_EQ(title->font().pixelSize(), 11);
    EXPECT_FALSE(QFontInfo(title->font()).bold());
    EXPECT_LT(dialog->TextWidth(1017, L"Welcome to the setup"), normal);
}

TEST(QtBackendGeometry, WeightsMapOntoQtsScale) {
    EXPECT_EQ(ui::qt::ToQtWeight(0), QFont::Normal);
    EXPECT_EQ(ui::qt::ToQtWeight(400), QFont::Normal);
    EXPECT_EQ(ui::qt::ToQtWeight(600), QFont::DemiBold);
    EXPECT_EQ(ui::qt::ToQtWeight(700), QFont::Bold);
    EXPECT_EQ(ui::qt::ToQtWeight(1000), QFont::Black);
    EXPECT_EQ(ui::qt::ToQtWeight(100), QFont::Thin);
}

}  // namespace
