#pragma once

#include <string>

#include "ui/Backend.h"
#include "ui/DialogHandler.h"
#include "ui/DialogTemplate.h"

inline constexpr const wchar_t* kAboutVersionFormat = L"Tarnwick, Version %s";
inline constexpr int kAboutIconId = 1100;
inline constexpr int kAboutVersionId = 1101;
inline constexpr int kAboutOkId = 1;

// The about box the system menu opens: the program's name and version, and OK.
class CAboutDlg : public ui::DialogHandler {
public:
    explicit CAboutDlg(std::wstring programVersion) : programVersion_(std::move(programVersion)) {}

    // Template 100.
    static ui::DialogTemplate DialogTemplate();
    // "Tarnwick, Version " and the version.
    static std::wstring VersionText(const std::wstring& programVersion);

    // Shows the box over the wizard until OK or its close box.
    int DoModal(ui::Backend& backend);

    void OnInitDialog(ui::Dialog& dialog) override;
    void OnCommand(int controlId, unsigned code) override;

private:
    std::wstring programVersion_;
    ui::Dialog* window_ = nullptr;
};
