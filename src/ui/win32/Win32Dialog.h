#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/win32/GdiplusImage.h"
#include "ui/win32/Win32Handles.h"
#include "ui/win32/WindowMessageTarget.h"

namespace ui::win32 {

// What every window of one backend shares: GDI+, the decoded pictures, the rich edit library.
// Each window holds it, so none of it goes while a window could still use it.
struct Win32Context {
    explicit Win32Context(std::shared_ptr<GdiplusSession> session)
        : gdiplus(session), images(std::move(session)) {}

    std::shared_ptr<GdiplusSession> gdiplus;
    ImageCache images;
    UniqueModule richEdit;
    // The windows whose modal loops run, innermost last.
    std::vector<HWND> modalWindows;
};

// A dialog of the dialog manager, built in memory from a ui::DialogTemplate: the controls are
// the system's own, and their notifications reach the handler as the platform names them.
class Win32Dialog final : public Dialog {
public:
    // `parent`: null for a top-level window. Throws std::system_error when the system cannot
    // build the window.
    static std::unique_ptr<Win32Dialog> Create(std::shared_ptr<Win32Context> context,
                                               const DialogTemplate& dialogTemplate,
                                               DialogHandler& handler, HWND parent);
    // Only Create makes one: the window is built once the object has its final address.
    class Key {
        friend class Win32Dialog;
        Key() = default;
    };
    Win32Dialog(Key, std::shared_ptr<Win32Context> context, const DialogTemplate& dialogTemplate,
                DialogHandler& handler);
    ~Win32Dialog() override;
    Win32Dialog(const Win32Dialog&) = delete;
    Win32Dialog& operator=(const Win32Dialog&) = delete;

    // The window and its controls, for the backend and for tests that act as the user.
    HWND Window() const { return window_; }
    HWND Control(int id) const;
    // A 4 × 8 dialog-unit rectangle as the dialog manager maps it: the base units the system
    // placed the controls by.
    DialogBaseUnits SystemBaseUnits() const;

    // Shows the window and handles the thread's messages until EndDialog, a close or the end
    // of the window; returns the result.
    int RunModalLoop();

    const DialogTemplate& Template() const override { return template_; }
    DialogBaseUnits BaseUnits() const override;

    void SetText(int id, const std::wstring& text) override;
    std::wstring GetText(int id) const override;
    void ShowControl(int id, bool visible) override;
    bool IsControlVisible(int id) const override;
    void EnableControl(int id, bool enabled) override;
    bool IsControlEnabled(int id) const override;
    void SetFocus(int id) override;
    void SetCheck(int id, bool checked) override;
    bool GetCheck(int id) const override;
    void ResetContent(int id) override;
    int AddString(int id, const std::wstring& text) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) const override;
    std::vector<std::wstring> GetItems(int id) const override;
    void ShowDropDown(int id, bool shown) override;
    void SetRange(int id, int low, int high) override;
    void SetPos(int id, int position) override;
    void SetMarquee(int id, bool on, unsigned intervalMs) override;
    ProgressState GetProgress(int id) const override;
    void SetImage(int id, std::shared_ptr<const Image> image) override;
    std::shared_ptr<const Image> GetImage(int id) const override;
    void SetControlFont(int id, int height, int weight) override;
    Rect GetControlRect(int id) const override;
    void MoveControl(int id, const Rect& pixels) override;
    int TextWidth(int id, const std::wstring& text) const override;

    void SetTitle(const std::wstring& title) override;
    std::wstring GetTitle() const override;
    void Show(bool visible) override;
    bool IsVisible() const override;
    void Enable(bool enabled) override;
    void Focus() override;
    void Move(const Rect& pixels) override;
    Rect GetRect() const override;
    void SetBackgroundColour(Colour colour) override;
    void AppendSystemMenuItem(unsigned command, const std::wstring& text) override;
    void RemoveSystemMenuItem(unsigned command) override;
    std::vector<SystemMenuItem> GetSystemMenuItems() const override;
    void SetMinimizeBox(bool present) override;
    bool HasMinimizeBox() const override;
    void SetIcon(std::shared_ptr<const Image> icon) override;

    std::shared_ptr<MessageTarget> Target() override { return target_; }
    void SetTimer(std::uintptr_t timerId, unsigned intervalMs) override;
    void KillTimer(std::uintptr_t timerId) override;
    void EndDialog(int result) override;

    std::unique_ptr<Dialog> CreateChild(const DialogTemplate& pageTemplate,
                                        DialogHandler& handler) override;

private:
    struct ShownImage {
        std::shared_ptr<const Image> image;
        std::shared_ptr<const DecodedImage> decoded;
    };

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Read-only rich text: keeps its selection when it gets the focus.
    static LRESULT CALLBACK ReadOnlyTextProc(HWND control, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR unused);
    static LRESULT CALLBACK ImageProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR dialog);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnInitDialog();
    INT_PTR OnCommand(WPARAM wParam, LPARAM lParam);
    INT_PTR OnNotify(const NMHDR& header);
    // The address of the link whose id (see BareLinkMarkup) is `linkId` in the link control
    // `id`; empty when it has none.
    std::wstring LinkUrl(int id, const std::wstring& linkId) const;
    INT_PTR OnControlColour(UINT message, HDC dc, HWND control);
    void PaintImage(HWND control, int id, HDC dc);
    // The control `id` when the template has it and it is of `kind`.
    HWND ControlOfKind(int id, ControlKind kind) const;
    HBRUSH SolidBrush(Colour colour);
    void RequestClose();
    void OnWindowGone();

    // Declared first, released last: GDI+ and the rich edit library outlive what uses them.
    std::shared_ptr<Win32Context> context_;
    DialogTemplate template_;
    DialogHandler& handler_;
    std::shared_ptr<WindowMessageTarget> target_ = std::make_shared<WindowMessageTarget>();
    HWND window_ = nullptr;

    std::map<int, std::wstring> linkTexts_;  // what SetText gave each link control
    // Each combo box's height with its list open, in pixels. Its window is as high as the
    // closed box, and what the system says of the open list varies between implementations.
    std::map<int, int> comboHeights_;
    std::map<int, ShownImage> images_;
    std::map<int, UniqueFont> fonts_;
    std::map<COLORREF, UniqueBrush> brushes_;
    std::optional<Colour> background_;
    std::shared_ptr<const Image> icon_;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;

    bool focusSetDuringInit_ = false;
    bool initialising_ = false;
    bool running_ = false;
    std::optional<int> endResult_;
};

}  // namespace ui::win32
