#include "gui/Showcase.h"

#include "ui/Messages.h"

namespace gui {

using ui::ControlKind;

ui::DialogTemplate ShowcaseTemplate() {
    ui::DialogTemplate showcase;
    showcase.id = 9000;
    showcase.width = 350;
    showcase.height = 260;
    showcase.frame = ui::DialogFrame::Popup;
    showcase.title = L"Tarnwick \x2014 every control";
    showcase.controls = {
        {1004, ControlKind::EtchedLine, {7, 3, 336, 1}, ui::kStyleNone, L""},
        {1007, ControlKind::ImageStatic, {9, 7, 16, 16}, ui::kStyleNone, L""},
        {1008,
         ControlKind::Static,
         {32, 5, 277, 20},
         ui::kStyleCentreVertically,
         L"<Product_Title> placeholder"},
        {1006, ControlKind::EtchedLine, {7, 27, 336, 1}, ui::kStyleNone, L""},
        {1014, ControlKind::GreyFrame, {7, 28, 336, 195}, ui::kStyleNone, L""},
        {1016, ControlKind::ImageStatic, {14, 34, 40, 40}, ui::kStyleNone, L""},
        {1017, ControlKind::Static, {60, 34, 270, 10}, ui::kStyleCentre, L"Title placeholder"},
        {1018, ControlKind::Static, {60, 46, 270, 26}, ui::kStyleNone, L"Text placeholder"},
        {1000, ControlKind::ComboBox, {14, 80, 115, 60}, ui::kStyleVerticalScroll, L""},
        {1044,
         ControlKind::CheckBox,
         {140, 80, 190, 10},
         ui::kStyleCentreVertically,
         L"CHECK placeholder"},
        {1069, ControlKind::CheckBox, {140, 94, 10, 10}, ui::kStyleNone, L""},
        {1062, ControlKind::Static, {152, 94, 178, 10}, ui::kStyleNone, L"LABEL placeholder"},
        {1031, ControlKind::RadioButton, {14, 98, 64, 10}, ui::kStyleGroup, L"RADIO 1"},
        {1034, ControlKind::RadioButton, {80, 98, 55, 10}, ui::kStyleNone, L"RADIO 2"},
        {1043, ControlKind::ProgressBar, {14, 112, 155, 12}, ui::kStyleNone, L""},
        {1045, ControlKind::ProgressBar, {175, 112, 155, 12}, ui::kStyleNone, L""},
        {1042, ControlKind::SysLink, {14, 128, 316, 18}, ui::kStyleNone, L"LINK placeholder"},
        {1046,
         ControlKind::RichEdit,
         {14, 148, 316, 44},
         ui::kStyleMultiLine | ui::kStyleReadOnly | ui::kStyleVerticalScroll | ui::kStyleBorder |
             ui::kStyleAutoUrlDetect,
         L""},
        {1039, ControlKind::LinkButton, {14, 196, 72, 9}, ui::kStyleNone, L"PRIVACY placeholder"},
        {1040, ControlKind::LinkButton, {90, 196, 72, 9}, ui::kStyleNone, L"EULA placeholder"},
        {1001, ControlKind::Static, {0, 226, 350, 35}, ui::kStyleNone, L""},
        {1022, ControlKind::PushButton, {5, 232, 71, 22}, ui::kStyleTabStop, L"DECLINE"},
        {1048, ControlKind::PushButton, {79, 232, 71, 22}, ui::kStyleTabStop, L"SKIP"},
        {1021, ControlKind::DefaultPushButton, {274, 232, 71, 22}, ui::kStyleTabStop, L"ACCEPT"},
    };
    return showcase;
}

ShowcaseHandler::ShowcaseHandler(std::shared_ptr<const ui::Image> picture)
    : picture_(std::move(picture)) {}

void ShowcaseHandler::OnInitDialog(ui::Dialog& dialog) {
    dialog.SetBackgroundColour(kShowcaseBackground);
    dialog.SetIcon(picture_);
    dialog.SetImage(1007, picture_);
    dialog.SetImage(1016, picture_);
    dialog.SetText(1008, L"Quorvane Download Manager");
    dialog.SetText(1017,
                   L"Willkommen \x2014 Witamy \x2014 \x0414\x043e\x0431\x0440\x043e "
                   L"\x043f\x043e\x0436\x0430\x043b\x043e\x0432\x0430\x0442\x044c");
    // Polish, Czech, Turkish and Russian letters, each outside Latin-1.
    dialog.SetText(1018,
                   L"Za\x017c\x00f3\x0142\x0107 g\x0119\x015bl\x0105 ja\x017a\x0144. "
                   L"P\x0159\x00edli\x0161 \x017elu\x0165ou\x010dk\x00fd k\x016f\x0148. "
                   L"\x015e\x0131k \x00e7ok g\x00fczel \x011f\x00fcl. "
                   L"\x0421\x044a\x0435\x0448\x044c \x0436\x0435 \x0435\x0449\x0451.");
    for (const wchar_t* language : {L"English", L"Deutsch", L"polski",
                                    L"\x010d"
                                    L"e\x0161tina",
                                    L"T\x00fcrk\x00e7"
                                    L"e",
                                    L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439"}) {
        dialog.AddString(1000, language);
    }
    dialog.SetCurSel(1000, 1);
    dialog.SetText(1044, L"Launch Quorvane when the setup ends");
    dialog.SetCheck(1044, true);
    dialog.SetText(1062, L"Check box without text, with a label beside it");
    dialog.SetText(1031, L"Launch");
    dialog.SetText(1034, L"Open folder");
    dialog.SetCheck(1031, true);
    dialog.SetRange(1043, 0, 100);
    dialog.SetPos(1043, 40);
    dialog.SetMarquee(1045, true, 30);
    dialog.SetText(1042,
                   L"By clicking Accept you agree to the <a href=\"https://example.com/eula\">"
                   L"License Agreement</a> and the <a href=\"https://example.com/privacy\">"
                   L"Privacy Policy</a>.");
    dialog.SetText(1046,
                   L"END USER LICENSE AGREEMENT\r\nRead the terms at "
                   L"https://example.com/terms before you install.\r\n"
                   L"1. Grant of licence.\r\n2. Restrictions.\r\n3. Termination.");
    dialog.SetText(1039, L"Privacy Policy");
    dialog.SetText(1040, L"Terms of Use");
    dialog.SetText(1022, L"Decline");
    dialog.SetText(1048, L"Skip All");
    dialog.SetText(1021, L"Accept");
    dialog.AppendSystemMenuItem(ui::kIdmAboutBox, L"About Tarnwick...");
}

std::optional<ui::ControlColours> ShowcaseHandler::OnControlColour(int controlId) {
    if (controlId == kShowcaseBand) return ui::ControlColours{kShowcaseAccent, true};
    return std::nullopt;
}

}  // namespace gui
