// What the Qt backend draws: the dialog's colours, pictures, screenshots, and the texts its
// fonts cannot draw.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTemporaryDir>
#include <cstdio>

#include "QtTestSupport.h"
#include "gui/Showcase.h"
#include "ui/qt/QtFonts.h"

namespace {

using qttest::AsQt;
using qttest::Backend;
using qttest::PopupWith;
using qttest::RecordingHandler;
using ui::ControlKind;

const QColor kBackground(250, 250, 250);
// The same colour that the colour handler in the tests below returns for the band.
const QColor kAccent(2, 119, 189);

// The showcase as the screenshot program fills it, with a picture four times as wide as it is
// high: red on the left, blue on the right.
class QtBackendShowcase : public testing::Test {
protected:
    // Built in memory and encoded by PngOf, so the handler gets image bytes rather than a QImage.
    static std::shared_ptr<ui::Image> Picture() {
        QImage image(40, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 10; ++y) {
            for (int x = 20; x < 40; ++x) image.setPixelColor(x, y, Qt::blue);
        }
        return qttest::PngOf(image);
    }

    // Members are built in declaration order, so the handler exists before the dialog that refers
    // to it and outlives it on destruction.
    gui::ShowcaseHandler handler{Picture()};
    std::unique_ptr<ui::Dialog> dialog = Backend().CreateDialog(gui::ShowcaseTemplate(), handler);

    // Converts dialog units to pixels with the dialog's own base units, so the expected regions
    // follow the font actually used.
    ui::Rect Mapped(ui::Rect dialogUnits) const {
        return ui::MapDialogRect(dialogUnits, dialog->BaseUnits());
    }
};

TEST_F(QtBackendShowcase, TheWindowAndItsBandAreInTheirColours) {
    dialog->Show(true);
    const QImage picture = qttest::Picture(*dialog);

    // Beside the header's picture, and in the band between the buttons.
    EXPECT_TRUE(qttest::AllPixels(picture, Mapped({320, 8, 20, 10}), kBackground));
    // The band and the strip below it are checked separately; both must be fully in the accent
    // colour.
    EXPECT_TRUE(qttest::AllPixels(picture, Mapped({160, 228, 100, 30}), kAccent));
    EXPECT_TRUE(qttest::AllPixels(picture, Mapped({0, 256, 350, 4}), kAccent));
}

TEST_F(QtBackendShowcase, APictureIsStretchedOverItsWholeControl) {
    dialog->Show(true);
    const QImage picture = qttest::Picture(*dialog);
    const ui::Rect image = Mapped({14, 34, 40, 40});

    // Left half red and right half blue from the top of the control to its bottom: the
    // picture's proportions are not kept.
    const int half = image.width / 2;
    EXPECT_TRUE(qttest::AllPixels(picture, {image.x, image.y, half - 3, image.height}, Qt::red));
    EXPECT_TRUE(qttest::AllPixels(
        picture, {image.x + half + 3, image.y, image.width - half - 3, image.height}, Qt::blue));
    // Nothing of it outside the control.
    EXPECT_TRUE(
        qttest::AllPixels(picture, {image.x, image.y + image.height, image.width, 2}, kBackground));
}

TEST_F(QtBackendShowcase, BytesThatAreNoPictureDrawNothing) {
    // Picture control 1016 gets five bytes that do not decode; its area must show only the
    // background.
    dialog->SetImage(
        1016, std::make_shared<ui::Image>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0}));
    dialog->Show(true);

    EXPECT_TRUE(qttest::AllPixels(qttest::Picture(*dialog), Mapped({14, 34, 40, 40}), kBackground));
}

TEST_F(QtBackendShowcase, TheScreenshotIsTheClientAreaInDevicePixels) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("showcase.png").toStdString();
    std::string error;

    // The window is not shown in this test, yet the screenshot must succeed.
    ASSERT_TRUE(Backend().SaveScreenshot(*dialog, path, error)) << error;
    const QImage saved(QString::fromStdString(path));
    const QWidget* window = AsQt(*dialog).Widget();
    // Sized in device pixels: a 400×300 window on a screen with ratio 2 gives an 800×600 file.
    EXPECT_EQ(saved.size(), window->size() * window->devicePixelRatio());

    EXPECT_FALSE(Backend().SaveScreenshot(*dialog, "/nonexistent-folder/shot.png", error));
    // A failed write reports the path in the error text.
    EXPECT_EQ(error, "cannot write /nonexistent-folder/shot.png");
}

TEST_F(QtBackendShowcase, TheShowcaseTextsHaveNoFontProblem) {
    EXPECT_EQ(Backend().FontProblems(*dialog), std::vector<std::string>{});
}

TEST(QtBackendRendering, TheControlsColoursAreAskedWhenShownAndWhenTheBackgroundChanges) {
    RecordingHandler handler;
    const auto dialog =
        Backend().CreateDialog(PopupWith({{1, ControlKind::Static, {0, 0, 50, 20}, 0, L""},
                                          {2, ControlKind::Static, {50, 0, 50, 20}, 0, L"text"}}),
                               handler);
    bool band = true;
    // Only control 1, and only while band is true, gets the accent fill; a nullopt leaves a
    // control in the default colours.
    handler.colours = [&](int id) -> std::optional<ui::ControlColours> {
        if (id == 1 && band) return ui::ControlColours{{2, 119, 189}, true};
        return std::nullopt;
    };
    // Creating the dialog asks for no colours.
    EXPECT_TRUE(handler.Events("colour").empty());

    dialog->Show(true);
    // Showing asks each control once, in control order.
    EXPECT_EQ(handler.Events("colour"), (std::vector<std::string>{"colour 1", "colour 2"}));
    dialog->SetBackgroundColour({250, 250, 250});
    // Changing the background asks both controls again: two more, four in all.
    EXPECT_EQ(handler.Events("colour").size(), 4u);
    QImage picture = qttest::Picture(*dialog);
    EXPECT_TRUE(qttest::AllPixels(picture, dialog->GetControlRect(1), kAccent));
    // Control 2 has no colours of its own, so a pixel just inside it shows the window background.
    EXPECT_EQ(picture.pixelColor(dialog->GetControlRect(2).x + 1, 1), kBackground);

    // A control the handler no longer colours goes back to the window's colour.
    band = false;
    dialog->SetBackgroundColour({200, 10, 10});
    picture = qttest::Picture(*dialog);
    EXPECT_TRUE(qttest::AllPixels(picture, dialog->GetControlRect(1), QColor(200, 10, 10)));
}

TEST(QtBackendRendering, APageWithoutColourOfItsOwnShowsItsWindowsBackground) {
    RecordingHandler handler;
    RecordingHandler pageHandler;
    const auto dialog = Backend().CreateDialog(PopupWith({}), handler);
    dialog->SetBackgroundColour({250, 250, 250});
    ui::DialogTemplate pageTemplate;
    pageTemplate.width = 100;
    pageTemplate.height = 60;
    pageTemplate.controls = {{1, ControlKind::Static, {0, 40, 100, 20}, 0, L""}};
    const auto page = dialog->CreateChild(pageTemplate, pageHandler);
    // Set after CreateChild but before Show, which is when colours are asked for.
    pageHandler.colours = [](int) { return ui::ControlColours{{2, 119, 189}, true}; };
    page->Show(true);
    dialog->Show(true);

    const QImage picture = qttest::Picture(*dialog);
    // A corner away from the page's only control shows the dialog's background through the page.
    EXPECT_TRUE(qttest::AllPixels(picture, {0, 0, 20, 20}, kBackground));
    EXPECT_TRUE(qttest::AllPixels(picture, page->GetControlRect(1), kAccent));
}

TEST(QtBackendRendering, ACharacterNoInstalledFontHasIsAFontProblem) {
    // U+E000 is private use: no font of this machine draws it.
    ASSERT_FALSE(QRawFont::fromFont(QFont("DejaVu Sans")).supportsCharacter(0xE000u));
    RecordingHandler handler;
    const auto dialog = Backend().CreateDialog(
        PopupWith({{1, ControlKind::Static, {0, 0, 50, 20}, 0, L"ok \x0142"},
                   {2,
                    ControlKind::Static,
                    {0, 20, 50, 20},
                    0,
                    L"a\xE000"
                    L"b\xE000"},
                   {3, ControlKind::SysLink, {0, 40, 50, 20}, 0, L"<a href=\"\xE001\">x</a>"},
                   {4, ControlKind::Static, {0, 60, 50, 20}, ui::kStyleHidden, L"\xE002"}}),
        handler);
    // Problems name the family the window's font actually resolves to, not the one asked for.
    const std::string family = QFontInfo(AsQt(*dialog).Widget()->font()).family().toStdString();

    // Once per character and control; a URL is not shown, a hidden control not seen.
    EXPECT_EQ(Backend().FontProblems(*dialog),
              (std::vector<std::string>{"control 2: '" + family + "' has no glyph for U+E000"}));

    dialog->SetTitle(L"Title \xE003");
    // AddString on a static control adds no text to check, while the new title adds one problem
    // after the controls'.
    dialog->AddString(1, L"not a combo box");
    EXPECT_EQ(Backend().FontProblems(*dialog),
              (std::vector<std::string>{"control 2: '" + family + "' has no glyph for U+E000",
                                        "window title: '" + family + "' has no glyph for U+E003"}));
}

TEST(QtBackendRendering, AFontOfAFamilyNotAskedForIsAFontProblem) {
    QFont serif("DejaVu Serif");
    serif.setPointSize(10);
    // Confirms the family really resolves as requested, so the check below does not end up testing
    // a fallback font.
    ASSERT_EQ(QFontInfo(serif).family(), "DejaVu Serif");

    // A family outside the allowed list is reported together with that list in the given order.
    EXPECT_EQ(
        ui::qt::TextFontProblems("control 1017", serif,
                                 {"Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"},
                                 L"Title"),
        (std::vector<std::string>{"control 1017: font family 'DejaVu Serif' is not one of "
                                  "'Microsoft Sans Serif', 'Liberation Sans', 'DejaVu Sans'"}));
    // The same font passes once its family is in the list.
    EXPECT_TRUE(
        ui::qt::TextFontProblems("control 1017", serif, {"DejaVu Serif"}, L"Title").empty());
}

}  // namespace
