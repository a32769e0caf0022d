#include "app/CTarnwickApp.h"

#include "app/CTarnwickDlg.h"
#include "app/ConfigurationManager.h"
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
    return result;
}
