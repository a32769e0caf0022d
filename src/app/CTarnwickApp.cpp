#include "app/CTarnwickApp.h"

#include "app/CTarnwickDlg.h"
#include "app/ConfigurationManager.h"
#include "platform/Services.h"
#include "ui/MessageBoxes.h"

CTarnwickApp::CTarnwickApp(std::unique_ptr<ui::Backend> backend) : backend_(std::move(backend)) {}

// The backend, and with it the windowing library, goes last: after every window and picture.
CTarnwickApp::~CTarnwickApp() = default;

int CTarnwickApp::InitInstance() {
    if (!backend_ || !backend_->CanShowRichText()) return 0;
    // Every question of the run appears over the wizard's window.
    const std::shared_ptr<ui::MessageBoxes> before =
        ui::InstallMessageBoxes(backend_->GetMessageBoxes());
    int result = 0;
    {
        CTarnwickDlg dialog(*backend_, ConfigurationManager::WizardTypeName());
        result = dialog.DoModal();
    }
    ui::InstallMessageBoxes(before);
    // A run that ended without the wizard's own clean-up (refused as a second instance, left
    // from the error page) still takes its folder away when nothing arrived in it; a folder
    // that is not empty is not removed.
    const std::wstring& folder = ConfigurationManager::Instance()->tempFolder;
    if (!folder.empty()) platform::GetFiles()->RemoveDirectory(folder);
    return result;
}
