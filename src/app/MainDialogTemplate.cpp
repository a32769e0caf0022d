#include "app/MainDialogTemplate.h"

ui::DialogTemplate MainDialogTemplate() {
    using ui::ControlKind;
    ui::DialogTemplate window;
    window.id = 103;
    window.width = 350;
    window.height = 260;
    window.frame = ui::DialogFrame::Popup;
    window.controls = {
        {kMainTopRuleId, ControlKind::EtchedLine, {7, 3, 336, 1}, ui::kStyleNone, L""},
        {kMainProductIconId, ControlKind::ImageStatic, {9, 7, 16, 16}, ui::kStyleNone, L""},
        {kMainTitleLabelId,
         ControlKind::Static,
         {32, 5, 277, 20},
         ui::kStyleCentreVertically,
         L"<Product_Title> placeholder"},
        {kMainHeaderRuleId, ControlKind::EtchedLine, {7, 27, 336, 1}, ui::kStyleNone, L""},
        {kMainPageFrameId, ControlKind::GreyFrame, {7, 28, 336, 225}, ui::kStyleNone, L""},
        {kMainFooterBandId, ControlKind::Static, {0, 226, 350, 35}, ui::kStyleNone, L""},
    };
    return window;
}
