#include "app/CAboutDlg.h"

#include <memory>

#include "api/ResourceImage.h"
#include "app/AppIcon.h"
#include "ui/Dialog.h"
#include "ui/Messages.h"

ui::DialogTemplate CAboutDlg::DialogTemplate() {
    using ui::ControlKind;
    ui::DialogTemplate box;
    box.id = 100;
    box.width = 170;
    box.height = 62;
    box.frame = ui::DialogFrame::Popup;
    box.title = L"About Tarnwick";
    box.controls = {
        {kAboutIconId, ControlKind::ImageStatic, {14, 14, 21, 20}, ui::kStyleNone, L""},
        {kAboutVersionId, ControlKind::Static, {42, 14, 114, 8}, ui::kStyleNone, L""},
        {kAboutOkId, ControlKind::DefaultPushButton, {113, 41, 50, 14}, ui::kStyleTabStop, L"OK"},
    };
    return box;
}

std::wstring CAboutDlg::VersionText(const std::wstring& programVersion) {
    std::wstring text = kAboutVersionFormat;
    text.replace(text.find(L"%s"), 2, programVersion);
    return text;
}

int CAboutDlg::DoModal(ui::Backend& backend) {
    const std::unique_ptr<ui::Dialog> window = backend.CreateDialog(DialogTemplate(), *this);
    if (!window) return -1;
    const int result = backend.RunModal(*window);
    window_ = nullptr;
    return result;
}

void CAboutDlg::OnInitDialog(ui::Dialog& dialog) {
    window_ = &dialog;
    dialog.SetImage(kAboutIconId, LoadImageFromResource(nullptr, kAppIconId, kAppIconType));
    dialog.SetText(kAboutVersionId, VersionText(programVersion_));
}

void CAboutDlg::OnCommand(int controlId, unsigned code) {
    if (controlId == kAboutOkId && code == ui::kBnClicked && window_ != nullptr) {
        window_->EndDialog(ui::kIdOk);
    }
}
