#include "ui/win32/Win32Backend.h"

#include <optional>
#include <stdexcept>
#include <type_traits>

#include "platform/TextCodec.h"
#include "platform/win32/DllSearch.h"
#include "ui/win32/FontCoverage.h"
#include "ui/win32/Win32Dialog.h"
#include "ui/win32/Win32MessageBoxes.h"
#include "ui/win32/WindowCapture.h"

namespace ui::win32 {
namespace {

// Every class of the common controls this backend makes: 0xFF for the classic ones (progress
// bar among them), and the link control, which is registered only when asked for.
constexpr DWORD kCommonControlClasses = 0xFF | ICC_LINK_CLASS | ICC_STANDARD_CLASSES;

// Only this backend's windows come here; anything else is a programming error.
template <class D>
auto& Native(D& dialog) {
    using Native = std::conditional_t<std::is_const_v<D>, const Win32Dialog, Win32Dialog>;
    auto* native = dynamic_cast<Native*>(&dialog);
    if (native == nullptr) throw std::invalid_argument("not a window of the Win32 backend");
    return *native;
}

class Win32Backend final : public Backend {
public:
    Win32Backend() {
        // Before any window or device context: the system then scales nothing as a bitmap,
        // and the dialog font is made at the screen's real DPI.
        ::SetProcessDPIAware();
        INITCOMMONCONTROLSEX classes{sizeof(classes), kCommonControlClasses};
        ::InitCommonControlsEx(&classes);
        context_ = std::make_shared<Win32Context>(std::make_shared<GdiplusSession>());
        context_->richEdit.reset(platform::win32::LoadSystemLibrary(L"msftedit.dll"));
        const std::weak_ptr<Win32Context> context = context_;
        boxes_ = std::make_shared<Win32MessageBoxes>([context]() -> HWND {
            const std::shared_ptr<Win32Context> shared = context.lock();
            if (!shared || shared->modalWindows.empty()) return nullptr;
            return shared->modalWindows.back();
        });
    }

    std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate,
                                         DialogHandler& handler) override {
        return Win32Dialog::Create(context_, dialogTemplate, handler, nullptr);
    }

    int RunModal(Dialog& dialog) override { return Native(dialog).RunModalLoop(); }

    bool CanShowRichText() const override { return static_cast<bool>(context_->richEdit); }

    std::shared_ptr<MessageBoxes> GetMessageBoxes() override { return boxes_; }

    bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath,
                        std::string& error) override {
        const std::optional<std::wstring> path = platform::DecodeUtf8(pngPath);
        if (!path) {
            error = "the path is not UTF-8";
            return false;
        }
        return CaptureWindowToPng(Native(dialog).Window(), *path, error);
    }

    std::vector<std::string> FontProblems(const Dialog& dialog) override {
        return FindFontProblems(Native(dialog).Window());
    }

private:
    std::shared_ptr<Win32Context> context_;
    std::shared_ptr<Win32MessageBoxes> boxes_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
    return std::make_unique<Win32Backend>();
}

}  // namespace ui::win32
