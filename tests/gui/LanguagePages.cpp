#include "gui/LanguagePages.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "api/ResourceImage.h"
#include "api/TextConversion.h"
#include "app/CStaticFromImage.h"
#include "app/ConfigurationManager.h"
#include "app/MainDialogTemplate.h"
#include "localization/LanguageManager.h"
#include "localization/LanguagePage.h"

namespace gui {

namespace {

// The wizard's window around one language page. A timer steps through the languages: each
// tick takes the picture of the language chosen at the tick before and chooses the next.
class LanguagePageRun : public ui::DialogHandler {
public:
    LanguagePageRun(ui::Backend& backend, std::string set, std::string folder)
        : backend_(backend), set_(std::move(set)), folder_(std::move(folder)) {}

    void Start() {
        settings_->wizardType =
            set_.find("isv") != std::string::npos ? kWizardTypeIsv : kWizardTypeDlm;
        settings_->btPageSet = set_.rfind("bt-", 0) == 0;
        settings_->productName = L"Quorvane";
        languages_ = std::make_shared<LanguageManager>(settings_);
        window_ = backend_.CreateDialog(MainDialogTemplate(), *this);
        if (settings_->btPageSet) {
            page_ = std::make_unique<LanguagePageBT>(languages_);
        } else {
            page_ = std::make_unique<LanguagePage>(languages_);
        }
        page_->Create(*window_);
        ui::Dialog& page = *page_->Window();
        page.SetBackgroundColour(settings_->backgroundColour);
        page.Move(window_->GetControlRect(kMainPageFrameId));
        page.Show(true);
        window_->SetTimer(kStepTimer, 400);
        backend_.RunModal(*window_);
    }

    void OnInitDialog(ui::Dialog& dialog) override {
        dialog.SetBackgroundColour(settings_->backgroundColour);
        dialog.SetTitle(L"Quorvane Setup");
        icon_.Attach(dialog, kMainProductIconId);
        icon_.LoadFromResource(kImageBlobId, kImageBlobType);
        dialog.ShowControl(kMainTitleLabelId, false);
        if (settings_->wizardType == kWizardTypeIsv) {
            dialog.ShowControl(kMainProductIconId, false);
            dialog.ShowControl(kMainHeaderRuleId, false);
        }
    }

    std::optional<ui::ControlColours> OnControlColour(int controlId) override {
        if (controlId == kMainFooterBandId)
            return ui::ControlColours{settings_->accentColour, true};
        return std::nullopt;
    }

    void OnTimer(std::uintptr_t) override {
        ui::Dialog& page = *page_->Window();
        const std::vector<std::wstring> names = page.GetItems(kLanguageListId);
        if (listOpen_) {
            Capture("language-" + set_ + "-list.png");
            page.ShowDropDown(kLanguageListId, false);
            Finish();
            return;
        }
        if (next_ > 0) Capture(PictureName(next_ - 1));
        if (next_ < names.size()) {
            page.SetCurSel(kLanguageListId, static_cast<int>(next_));
            languages_->SetLanguage(names[next_]);
            ++next_;
            return;
        }
        // Last, the list opened once, where the page shows it.
        if (page.IsControlVisible(kLanguageListId)) {
            page.ShowDropDown(kLanguageListId, true);
            listOpen_ = true;
            return;
        }
        Finish();
    }

    int problems = 0;

private:
    void Finish() {
        window_->KillTimer(kStepTimer);
        window_->EndDialog(0);
    }

    std::string PictureName(std::size_t index) const {
        char name[64];
        std::snprintf(name, sizeof name, "language-%s-%02zu-%s.png", set_.c_str(), index + 1,
                      WideToUtf8(settings_->localeCode).c_str());
        return name;
    }

    void Capture(const std::string& name) {
        for (const std::string& problem : backend_.FontProblems(*window_)) {
            std::fprintf(stderr, "font (%s, %s): %s\n", set_.c_str(),
                         WideToUtf8(settings_->localeCode).c_str(), problem.c_str());
            ++problems;
        }
        const std::string path = folder_ + "/" + name;
        std::string error;
        if (!backend_.SaveScreenshot(*window_, path, error)) {
            std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), error.c_str());
            ++problems;
            return;
        }
        std::printf("%s\n", path.c_str());
    }

    static constexpr std::uintptr_t kStepTimer = 1;
    ui::Backend& backend_;
    std::string set_;
    std::string folder_;
    std::shared_ptr<ConfigurationManager> settings_ = ConfigurationManager::Instance();
    std::shared_ptr<LanguageManager> languages_;
    std::unique_ptr<ui::Dialog> window_;
    std::unique_ptr<IPage> page_;
    CStaticFromImage icon_;
    std::size_t next_ = 0;
    bool listOpen_ = false;
};

}  // namespace

int RenderLanguagePages(ui::Backend& backend, const std::string& set, const std::string& folder) {
    LanguagePageRun run(backend, set, folder);
    run.Start();
    return run.problems;
}

}  // namespace gui
