#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/qt/QtControls.h"
#include "ui/qt/QtMessageTarget.h"

class QCloseEvent;
class QTimer;

namespace ui::qt {

class QtMessageTarget;

// What the window widget tells its dialog.
class WindowEventSink {
public:
    virtual void OnCloseRequest(QCloseEvent& event) = 0;
    virtual void OnShown() = 0;
    virtual void OnEscape() = 0;

protected:
    ~WindowEventSink() = default;
};

// Deletes a Qt object at once, or, while a handler runs, when control returns to the event
// loop: a handler may destroy the window whose button, timer or message it is answering, and
// Qt must not lose that object in the middle of its own signal or event.
struct LaterDeleter {
    void operator()(QObject* object) const;
};

// A dialog as Qt widgets: a QDialog for a popup window (so Enter presses the default button),
// a plain widget for a page. Controls are children of that widget at their template rectangle
// in pixels. Its state lives in the widgets, apart from what they cannot hold (see Control).
class QtDialog final : public Dialog, private WindowEventSink, private PostedMessageSink {
public:
    // A top-level window when `parent` is null, otherwise a page inside `parent`'s window.
    QtDialog(const DialogTemplate& dialogTemplate, DialogHandler& handler, QtDialog* parent);
    ~QtDialog() override;

    QtDialog(const QtDialog&) = delete;
    QtDialog& operator=(const QtDialog&) = delete;

    // WM_INITDIALOG, once the dialog is whole.
    void Initialize();
    // Shows the top-level window and handles events until EndDialog or a close.
    int RunModal();
    // The window; null once Qt destroyed it with its parent.
    QWidget* Widget() const { return window_.data(); }
    // The control's widget; null for an id the template does not have.
    QWidget* ControlWidget(int id) const;
    // See Backend::FontProblems.
    std::vector<std::string> FontProblems() const;
    // The families the dialog's font asks for, best first.
    const QStringList& FontFamilies() const { return fontFamilies_; }

    const DialogTemplate& Template() const override { return template_; }
    DialogBaseUnits BaseUnits() const override { return baseUnits_; }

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

    std::shared_ptr<MessageTarget> Target() override;
    void SetTimer(std::uintptr_t timerId, unsigned intervalMs) override;
    void KillTimer(std::uintptr_t timerId) override;
    void EndDialog(int result) override;

    std::unique_ptr<Dialog> CreateChild(const DialogTemplate& pageTemplate,
                                        DialogHandler& handler) override;

private:
    struct ModalRun;

    Control* Find(int id);
    const Control* Find(int id) const;
    bool IsTopLevel() const { return isTopLevel_; }
    // Calls the handler; false when the call destroyed this dialog, which must then not be
    // touched again.
    template <typename Call>
    bool CallHandler(Call&& call);
    void ConnectControl(Control& control);
    void ApplyControlColours();
    void ApplyWindowFlags();
    bool HasCloseItem() const;
    void OnCloseRequest(QCloseEvent& event) override;
    void OnShown() override;
    void OnEscape() override;
    void DeliverPostedMessage() override;

    DialogTemplate template_;
    DialogHandler& handler_;
    const bool isTopLevel_;
    QStringList fontFamilies_;
    QFont font_;
    DialogBaseUnits baseUnits_;
    QPointer<QWidget> window_;
    std::vector<Control> controls_;
    // The receiver of every connection to the controls and timers: resetting it cuts them all.
    std::unique_ptr<QObject, LaterDeleter> connections_;
    std::unique_ptr<PostedMessageReceiver, LaterDeleter> receiver_;
    std::shared_ptr<QtMessageTarget> target_;
    std::map<std::uintptr_t, std::unique_ptr<QTimer, LaterDeleter>> timers_;
    std::vector<SystemMenuItem> systemMenu_;
    bool minimizeBox_ = false;
    std::wstring title_;
    std::shared_ptr<ModalRun> modalRun_;
    bool endedBeforeRun_ = false;
    int endResult_ = 0;
    bool destroying_ = false;
    // Expires when the dialog is destroyed: lets a handler call see that it destroyed us.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace ui::qt
