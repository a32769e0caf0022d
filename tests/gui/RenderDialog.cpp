// Renders windows with the backend of this platform into PNG files:
//
//     render_dialog OUT.png                          the showcase window
//     render_dialog --language-pages SET FOLDER      the language page of SET (dlm, isv, bt-dlm,
//                                                    bt-isv) in each of its languages
//     render_dialog --page KIND FOLDER               one page (welcome-dlm, welcome-isv, error)
//                                                    in English, as FOLDER/KIND.png
//
// It fails when a text of the window cannot be drawn in the font the toolkit chose, since a
// missing glyph draws an empty box and the picture alone would not say so.

#include <cstdio>
#include <memory>
#include <string>

#include "api/ResourceImage.h"
#include "gui/LanguagePages.h"
#include "gui/Showcase.h"
#include "gui/WizardPages.h"
#include "ui/Backend.h"
#ifdef _WIN32
#include "ui/win32/Win32Backend.h"
#else
#include "ui/qt/QtBackend.h"
#endif

namespace {

// Lets the window show and paint, then takes its picture from inside the modal loop.
class RenderingHandler : public gui::ShowcaseHandler {
public:
    RenderingHandler(ui::Backend& backend, std::string path)
        : ShowcaseHandler(LoadImageFromResource(nullptr, 101, L"IMAGE_BLOB")),
          backend_(backend),
          path_(std::move(path)) {}

    void OnInitDialog(ui::Dialog& dialog) override {
        ShowcaseHandler::OnInitDialog(dialog);
        dialog_ = &dialog;
        dialog.SetTimer(kRenderTimer, 700);
    }

    void OnTimer(std::uintptr_t timerId) override {
        if (timerId != kRenderTimer) return;
        dialog_->KillTimer(kRenderTimer);
        for (const std::string& problem : backend_.FontProblems(*dialog_)) {
            std::fprintf(stderr, "font: %s\n", problem.c_str());
            failed = true;
        }
        std::string error;
        if (!backend_.SaveScreenshot(*dialog_, path_, error)) {
            std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            failed = true;
        }
        dialog_->EndDialog(0);
    }

    bool failed = false;

private:
    static constexpr std::uintptr_t kRenderTimer = 1;
    ui::Backend& backend_;
    std::string path_;
    ui::Dialog* dialog_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    const bool languagePages = argc == 4 && std::string(argv[1]) == "--language-pages";
    const bool wizardPage = argc == 4 && std::string(argv[1]) == "--page";
    if (argc != 2 && !languagePages && !wizardPage) {
        std::fprintf(stderr,
                     "usage: render_dialog OUT.png | --language-pages SET FOLDER | --page KIND "
                     "FOLDER\n");
        return 2;
    }
#ifdef _WIN32
    const std::unique_ptr<ui::Backend> backend = ui::win32::MakeWin32Backend();
#else
    const std::unique_ptr<ui::Backend> backend = ui::qt::MakeQtBackend(argc, argv);
#endif
    if (languagePages) return gui::RenderLanguagePages(*backend, argv[2], argv[3]) == 0 ? 0 : 1;
    if (wizardPage) return gui::RenderWizardPage(*backend, argv[2], argv[3]) == 0 ? 0 : 1;
    RenderingHandler handler(*backend, argv[1]);
    const std::unique_ptr<ui::Dialog> dialog =
        backend->CreateDialog(gui::ShowcaseTemplate(), handler);
    backend->RunModal(*dialog);
    if (handler.failed) return 1;
    std::printf("%s\n", argv[1]);
    return 0;
}
