/*
 * Builds a dialog from its template as Qt widgets and passes what the user and the window system
 * do on to a DialogHandler. The constructor creates the window: a QDialog subclass for a top-level
 * popup, a plain widget otherwise. It then adds one widget per control at the template rectangle
 * converted through the font's base units, plus a receiver for posted messages. Initialize sends
 * OnInitDialog once the dialog is whole, and CreateChild does this for pages. Every handler call
 * goes through CallHandler, which counts nesting in handlerDepth so that LaterDeleter defers
 * deletes, and reports whether the handler destroyed the dialog. RunModal spins a nested event
 * loop that EndDialog, a close or the destructor ends through a shared ModalRun record.
 */
#include "ui/qt/QtDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "ui/Messages.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtFonts.h"
#include "ui/qt/QtRichText.h"

namespace ui::qt {

namespace {

// Handler calls in progress on the GUI thread, across all dialogs.
int handlerDepth = 0;

// The system menu's commands beside Close.
constexpr unsigned kScMove = 0xF010;
constexpr unsigned kScMinimize = 0xF020;

// The platform's shortest timer period: 0 would fire on every pass of the event loop.
constexpr unsigned kMinimumTimerMs = 10;

// Registers one custom event type on the first call and returns that same value afterwards, so
// every dialog's message target posts with one type.
QEvent::Type PostedMessageEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The window widget's link to its dialog, cleared when the dialog goes.
class WindowEvents {
public:
    // Set to the owning QtDialog by its constructor and cleared by its destructor; while null,
    // close requests are accepted and shows and Escape reach nobody.
    WindowEventSink* sink = nullptr;

protected:
    // Protected and non-virtual: deleting a window through a WindowEvents pointer does not
    // compile, so the widget is always deleted through its Qt type.
    ~WindowEvents() = default;
};

// Mixes WindowEvents into a Qt widget class and routes its close and show events to the sink, so
// the popup QDialog and the page QWidget share one forwarding path.
template <typename Base>
class DialogWindow : public Base, public WindowEvents {
public:
    using Base::Base;

protected:
    // The sink decides whether the close goes ahead by accepting or ignoring the event; with no
    // sink the window simply closes.
    void closeEvent(QCloseEvent* event) override {
        if (sink != nullptr) {
            sink->OnCloseRequest(*event);
        } else {
            event->accept();
        }
    }
    void showEvent(QShowEvent* event) override {
        // Qt's own show handling runs first, and only then does the sink react.
        Base::showEvent(event);
        if (sink != nullptr) sink->OnShown();
    }
};

// The wizard's window. A QDialog, so that Enter presses the default button wherever the focus
// is in it, pages included.
class PopupWindow final : public DialogWindow<QDialog> {
public:
    using DialogWindow::DialogWindow;

    // Escape: a request to close the window, as the platform's dialog manager makes it.
    void reject() override {
        // Overriding reject stops QDialog from hiding itself on Escape; the sink turns the key
        // into a close request, and with no sink Escape does nothing.
        if (sink != nullptr) sink->OnEscape();
    }
};

using PageWindow = DialogWindow<QWidget>;

Rect ToRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

// A handlerDepth above zero means a handler call is still on the stack, possibly inside a signal
// or event of this very object, so deletion waits for deleteLater; outside handlers the object
// goes at once. Null is ignored.
void LaterDeleter::operator()(QObject* object) const {
    if (object == nullptr) return;
    if (handlerDepth > 0) {
        object->deleteLater();
    } else {
        delete object;
    }
}

// RunModal holds its own reference to this record, so it can still read the result after a handler
// destroyed the dialog. `ending` makes the first end win, and `dialogAlive` tells RunModal whether
// members may still be touched.
struct QtDialog::ModalRun {
    QEventLoop* loop = nullptr;
    int result = kIdCancel;
    bool ending = false;
    bool dialogAlive = true;
};

// The weak pointer is taken before the call because the handler may delete this dialog; the
// destructor resets lifetime_, so an expired pointer means members must not be touched. Depth
// keeps handlerDepth raised for the call, even if it throws, so deletes made meanwhile are
// deferred. While destroying, no handler is called and false is returned.
template <typename Call>
bool QtDialog::CallHandler(Call&& call) {
    if (destroying_) return false;
    const std::weak_ptr<int> alive = lifetime_;
    struct Depth {
        Depth() { ++handlerDepth; }
        ~Depth() { --handlerDepth; }
    } depth;
    call();
    return !alive.expired();
}

// Order matters: the font and base units exist before any rectangle is mapped, and every control
// widget exists before radio buttons are grouped. connections_ is a bare QObject that serves only
// as the context of every connection.
QtDialog::QtDialog(const DialogTemplate& dialogTemplate, DialogHandler& handler, QtDialog* parent)
    : template_(dialogTemplate),
      handler_(handler),
      isTopLevel_(parent == nullptr),
      fontFamilies_(DialogFontFamilies(dialogTemplate)),
      font_(DialogFont(fontFamilies_, dialogTemplate.fontPointSize)),
      connections_(new QObject) {
    QWidget* const parentWindow = parent != nullptr ? parent->Widget() : nullptr;
    WindowEvents* events = nullptr;
    // Only a top-level dialog with a Popup frame gets the QDialog window, a minimize box and a
    // system menu; any other top-level frame and every page get a plain widget, parented to the
    // parent dialog's window when there is one.
    if (isTopLevel_ && template_.frame == DialogFrame::Popup) {
        auto* window = new PopupWindow();
        events = window;
        window_ = window;
        minimizeBox_ = true;
        // A dialog of fixed size: no restoring, sizing or maximising.
        systemMenu_ = {{kScMove, L"Move"}, {kScMinimize, L"Minimize"}, {kScClose, L"Close"}};
    } else {
        auto* window = new PageWindow(parentWindow);
        events = window;
        window_ = window;
    }
    events->sink = this;
    // Names the window after the template id, e.g. "dialog105" for id 105.
    window_->setObjectName(QStringLiteral("dialog%1").arg(template_.id));
    window_->setFont(font_);
    // Measured against the window, so the metrics use its device's resolution; every template
    // rectangle below is converted with these units.
    baseUnits_ = MeasureBaseUnits(font_, window_);

    // The template's size is in dialog units; MapDialogRect turns it into pixels for the client
    // area.
    const Rect client = MapDialogRect({0, 0, template_.width, template_.height}, baseUnits_);
    if (isTopLevel_) {
        ApplyWindowFlags();
        // Dialogs keep their size: the template is laid out for it.
        window_->setFixedSize(client.width, client.height);
    } else {
        // A page sits at its parent's origin at the template size and stays hidden until Show is
        // called.
        window_->setGeometry(0, 0, client.width, client.height);
        window_->hide();
    }
    SetTitle(template_.title);

    // Controls keep template order, which Find and Focus rely on: the first match or focusable
    // control wins.
    controls_.reserve(template_.controls.size());
    for (const ControlTemplate& source : template_.controls) {
        Control control;
        control.source = source;
        control.widget = CreateControlWidget(source, window_);
        controls_.push_back(std::move(control));
    }
    // Grouping needs every radio widget to exist, so it runs between creating the widgets and
    // placing them.
    GroupRadioButtons(controls_, window_);
    // Signals are connected only after text is set, so nothing done during construction reaches
    // the handler.
    for (Control& control : controls_) {
        PlaceControl(control, MapDialogRect(control.source.rect, baseUnits_));
        SetControlText(control, control.source.text);
        ConnectControl(control);
    }

    // The receiver gets the events the target posts; sink points back here so that a delivered
    // event can reach this dialog, and the target is what it reads from.
    receiver_.reset(new PostedMessageReceiver);
    target_ = std::make_shared<QtMessageTarget>(*receiver_, PostedMessageEventType());
    receiver_->target = target_.get();
    receiver_->sink = this;
}

// Teardown order: first mark the dialog as going and expire lifetime_, so CallHandler refuses new
// calls and any call already on the stack sees the destruction. Then wake a running modal loop,
// and then cut every path into the handler before the widgets go.
QtDialog::~QtDialog() {
    destroying_ = true;
    lifetime_.reset();
    // RunModal keeps its own reference to the record, so what is written here is still read after
    // this object is gone.
    if (modalRun_) {
        modalRun_->dialogAlive = false;
        if (!modalRun_->ending) {
            // Gone without EndDialog: the loop fails, as the headless backend's does.
            modalRun_->ending = true;
            modalRun_->result = -1;
        }
        modalRun_->loop->exit();
    }
    // No posted message, timer or control reaches the handler from here on.
    target_->Detach();
    receiver_->sink = nullptr;
    receiver_->target = nullptr;
    // Timers are stopped before release because LaterDeleter may keep one alive until the event
    // loop runs again, and it must not fire in between.
    for (auto& [id, timer] : timers_) timer->stop();
    timers_.clear();
    receiver_.reset();
    connections_.reset();
    // window_ is a QPointer: null when Qt already deleted the widget with its parent, and then
    // there is nothing to hide.
    if (window_) {
        // The widget may outlive this object when its deletion is deferred, so its link back is
        // cleared first; a close arriving meanwhile is then simply accepted.
        if (auto* events = dynamic_cast<WindowEvents*>(window_.data())) events->sink = nullptr;
        window_->hide();
        LaterDeleter()(window_.data());
    }
}

void QtDialog::Initialize() {
    CallHandler([this] { handler_.OnInitDialog(*this); });
}

// An EndDialog made before RunModal is remembered; RunModal then returns that result at once
// without showing the window, and clears the flag.
int QtDialog::RunModal() {
    if (endedBeforeRun_) {
        endedBeforeRun_ = false;
        return endResult_;
    }
    // -1 when Qt already destroyed the window.
    if (!window_) return -1;
    const auto run = std::make_shared<ModalRun>();
    QEventLoop loop;
    run->loop = &loop;
    modalRun_ = run;
    window_->show();
    window_->activateWindow();
    // Returns when EndDialog, an accepted close or the destructor calls exit on the loop.
    loop.exec(QEventLoop::DialogExec);
    // A handler may have destroyed the dialog while the loop ran.
    if (run->dialogAlive) {
        // Only for a surviving dialog: clearing modalRun_ makes a later EndDialog be stored for
        // the next RunModal instead.
        modalRun_.reset();
        if (window_) window_->hide();
    }
    return run->result;
}

QWidget* QtDialog::ControlWidget(int id) const {
    const Control* control = Find(id);
    return control != nullptr ? control->widget : nullptr;
}

// Linear search in template order; with a duplicate id only the first control is reachable. Every
// id gives null once the window is gone, which turns each control method into a no-op after Qt
// destroyed it.
Control* QtDialog::Find(int id) {
    if (!window_) return nullptr;
    for (Control& control : controls_) {
        if (control.source.id == id) return &control;
    }
    return nullptr;
}

const Control* QtDialog::Find(int id) const {
    // Shares the search with the non-const overload, which changes nothing.
    return const_cast<QtDialog*>(this)->Find(id);
}

// Each connection uses connections_ as its context, so resetting it cuts them all at once. Only
// signals that the user or a programmatic click raises are used, so state set through this class
// does not echo back to the handler as a command.
void QtDialog::ConnectControl(Control& control) {
    const int id = control.source.id;
    QObject* const context = connections_.get();
    const auto command = [this, id](unsigned code) {
        CallHandler([&] { handler_.OnCommand(id, code); });
    };
    switch (control.source.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox:
        case ControlKind::LinkButton:
            // clicked() is the user's (or click()'s), never setChecked()'s.
            QObject::connect(static_cast<QAbstractButton*>(control.widget),
                             &QAbstractButton::clicked, context,
                             [command] { command(kBnClicked); });
            break;
        case ControlKind::RadioButton:
            // CheckRadioAlone runs on the clicked control before the handler hears of the click;
            // the control is looked up by id each time, so a gone window makes the click do
            // nothing but notify.
            QObject::connect(static_cast<QAbstractButton*>(control.widget),
                             &QAbstractButton::clicked, context, [this, id, command] {
                                 if (Control* clicked = Find(id)) CheckRadioAlone(*clicked);
                                 command(kBnClicked);
                             });
            break;
        case ControlKind::ComboBox:
            // activated() is the user's choice; setCurrentIndex() does not send it.
            QObject::connect(static_cast<QComboBox*>(control.widget), &QComboBox::activated,
                             context, [command](int) { command(kCbnSelChange); });
            break;
        case ControlKind::SysLink:
            // The label hands back the href it drew; UrlOfHref maps it through the control's
            // linkUrls to the URL given to the handler with kNmClick.
            QObject::connect(static_cast<QLabel*>(control.widget), &QLabel::linkActivated, context,
                             [this, id](const QString& href) {
                                 const Control* link = Find(id);
                                 if (link == nullptr) return;
                                 const std::wstring url = UrlOfHref(link->linkUrls, href);
                                 CallHandler([&] { handler_.OnNotify(id, kNmClick, url); });
                             });
            break;
        // Works like the link label, but the browser reports a QUrl, which is turned back into
        // text before the lookup.
        case ControlKind::RichEdit:
            QObject::connect(static_cast<QTextBrowser*>(control.widget),
                             &QTextBrowser::anchorClicked, context, [this, id](const QUrl& href) {
                                 const Control* edit = Find(id);
                                 if (edit == nullptr) return;
                                 const std::wstring url =
                                     UrlOfHref(edit->linkUrls, href.toString());
                                 CallHandler([&] { handler_.OnNotify(id, kNmClick, url); });
                             });
            break;
        default:
            break;
    }
}

// Checks only controls visible within the window that show some text, then the title; each finding
// is one line naming its subject, e.g. "control 1001: ...".
std::vector<std::string> QtDialog::FontProblems() const {
    std::vector<std::string> problems;
    if (!window_) return problems;
    const auto add = [&problems](std::vector<std::string> found) {
        problems.insert(problems.end(), found.begin(), found.end());
    };
    for (const Control& control : controls_) {
        if (!control.widget->isVisibleTo(window_)) continue;
        const std::wstring text = VisibleControlText(control);
        if (text.empty()) continue;
        add(TextFontProblems("control " + std::to_string(control.source.id), control.widget->font(),
                             fontFamilies_, text));
    }
    if (!title_.empty()) {
        add(TextFontProblems("window title", window_->font(), fontFamilies_, title_));
    }
    return problems;
}

// -- Controls

void QtDialog::SetText(int id, const std::wstring& text) {
    if (Control* control = Find(id)) SetControlText(*control, text);
}

std::wstring QtDialog::GetText(int id) const {
    const Control* control = Find(id);
    return control != nullptr ? ControlText(*control) : std::wstring();
}

void QtDialog::ShowControl(int id, bool visible) {
    if (Control* control = Find(id)) control->widget->setVisible(visible);
}

bool QtDialog::IsControlVisible(int id) const {
    const Control* control = Find(id);
    // isHidden reads the control's own flag, so a control inside a hidden page still counts as
    // visible.
    return control != nullptr && !control->widget->isHidden();
}

void QtDialog::EnableControl(int id, bool enabled) {
    if (Control* control = Find(id)) control->widget->setEnabled(enabled);
}

bool QtDialog::IsControlEnabled(int id) const {
    const Control* control = Find(id);
    // Checked relative to the window, so disabling the whole dialog with Enable does not make its
    // controls report disabled.
    return control != nullptr && control->widget->isEnabledTo(window_.data());
}

void QtDialog::SetFocus(int id) {
    if (Control* control = Find(id)) control->widget->setFocus(Qt::OtherFocusReason);
}

void QtDialog::SetCheck(int id, bool checked) {
    if (Control* control = Find(id)) SetControlCheck(*control, checked);
}

bool QtDialog::GetCheck(int id) const {
    const Control* control = Find(id);
    return control != nullptr && ControlCheck(*control);
}

namespace {

// qobject_cast gives null for a widget that is no combo box, so the combo methods ignore such ids.
QComboBox* ComboOf(const Control* control) {
    return control != nullptr ? qobject_cast<QComboBox*>(control->widget) : nullptr;
}

}  // namespace

void QtDialog::ResetContent(int id) {
    if (QComboBox* combo = ComboOf(Find(id))) combo->clear();
}

// Returns the new item's index, e.g. 2 after two earlier items, or -1 for an id that is no combo
// box.
int QtDialog::AddString(int id, const std::wstring& text) {
    QComboBox* combo = ComboOf(Find(id));
    if (combo == nullptr) return -1;
    const int selected = combo->currentIndex();
    combo->addItem(ToQString(text));
    // Qt selects the first item of an empty list; the platform selects nothing.
    if (selected < 0) combo->setCurrentIndex(-1);
    return combo->count() - 1;
}

void QtDialog::SetCurSel(int id, int index) {
    QComboBox* combo = ComboOf(Find(id));
    if (combo == nullptr) return;
    // An index out of range, e.g. 5 in a three-item list or -1, clears the selection rather than
    // being ignored.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int QtDialog::GetCurSel(int id) const {
    const QComboBox* combo = ComboOf(Find(id));
    return combo != nullptr ? combo->currentIndex() : -1;
}

std::vector<std::wstring> QtDialog::GetItems(int id) const {
    std::vector<std::wstring> items;
    if (const QComboBox* combo = ComboOf(Find(id))) {
        for (int i = 0; i < combo->count(); ++i) items.push_back(ToWString(combo->itemText(i)));
    }
    return items;
}

void QtDialog::ShowDropDown(int id, bool shown) {
    if (QComboBox* combo = ComboOf(Find(id))) {
        if (shown) {
            combo->showPopup();
        } else {
            combo->hidePopup();
        }
    }
}

// Each progress setter copies the stored ProgressState, changes its own fields and hands the whole
// state to SetControlProgress, so the other fields survive; only progress bars are accepted.
void QtDialog::SetRange(int id, int low, int high) {
    Control* control = Find(id);
    if (control == nullptr || control->source.kind != ControlKind::ProgressBar) return;
    ProgressState state = control->progress;
    state.low = low;
    state.high = high;
    SetControlProgress(*control, state);
}

void QtDialog::SetPos(int id, int position) {
    Control* control = Find(id);
    if (control == nullptr || control->source.kind != ControlKind::ProgressBar) return;
    ProgressState state = control->progress;
    state.position = position;
    SetControlProgress(*control, state);
}

void QtDialog::SetMarquee(int id, bool on, unsigned intervalMs) {
    // Qt's style animates a busy bar at its own pace.
    (void)intervalMs;
    Control* control = Find(id);
    if (control == nullptr || control->source.kind != ControlKind::ProgressBar) return;
    ProgressState state = control->progress;
    state.marquee = on;
    SetControlProgress(*control, state);
}

ProgressState QtDialog::GetProgress(int id) const {
    const Control* control = Find(id);
    if (control == nullptr || control->source.kind != ControlKind::ProgressBar) return {};
    return control->progress;
}

// Only an ImageStatic control takes an image; GetImage does not check the kind and returns
// whatever the control holds.
void QtDialog::SetImage(int id, std::shared_ptr<const Image> image) {
    Control* control = Find(id);
    if (control == nullptr || control->source.kind != ControlKind::ImageStatic) return;
    SetControlImage(*control, std::move(image));
}

std::shared_ptr<const Image> QtDialog::GetImage(int id) const {
    const Control* control = Find(id);
    return control != nullptr ? control->image : nullptr;
}

// height and weight follow ResizedFont: a negative height is a pixel size, a positive one a cell
// height, zero keeps the size. A link button is re-underlined because the new font replaces its
// own.
void QtDialog::SetControlFont(int id, int height, int weight) {
    Control* control = Find(id);
    if (control == nullptr) return;
    QFont font = ResizedFont(font_, height, weight);
    if (control->source.kind == ControlKind::LinkButton) font.setUnderline(true);
    control->widget->setFont(font);
    if (control->source.kind == ControlKind::ComboBox) {
        // The closed box is one line of the new font.
        const QRect placed = control->widget->geometry();
        PlaceControl(*control, {placed.x(), placed.y(), placed.width(), control->droppedHeight});
    }
}

Rect QtDialog::GetControlRect(int id) const {
    const Control* control = Find(id);
    return control != nullptr ? ToRect(control->widget->geometry()) : Rect{};
}

void QtDialog::MoveControl(int id, const Rect& pixels) {
    if (Control* control = Find(id)) PlaceControl(*control, pixels);
}

int QtDialog::TextWidth(int id, const std::wstring& text) const {
    const Control* control = Find(id);
    if (control == nullptr) return 0;
    // Measured in the control's current font on its device, so a font set with SetControlFont
    // counts.
    return QFontMetrics(control->widget->font(), control->widget)
        .horizontalAdvance(ToQString(text));
}

// -- The window

void QtDialog::SetTitle(const std::wstring& title) {
    // Kept apart from the widget, so GetTitle and FontProblems still answer after the window is
    // gone.
    title_ = title;
    if (window_) window_->setWindowTitle(ToQString(title));
}

std::wstring QtDialog::GetTitle() const {
    return title_;
}

void QtDialog::Show(bool visible) {
    if (window_) window_->setVisible(visible);
}

bool QtDialog::IsVisible() const {
    // isHidden rather than isVisible: a page reports its own flag whether or not its parent window
    // is shown.
    return window_ && !window_->isHidden();
}

void QtDialog::Enable(bool enabled) {
    if (window_) window_->setEnabled(enabled);
}

void QtDialog::Focus() {
    if (!window_) return;
    // Only a top-level window is activated; a page just moves the focus within its parent.
    if (isTopLevel_) window_->activateWindow();
    // As the platform's dialog does: the focus goes to its first control that takes it.
    for (Control& control : controls_) {
        QWidget* widget = control.widget;
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window_) &&
            widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // With no control that can take the focus, the window itself takes it.
    window_->setFocus(Qt::OtherFocusReason);
}

// A page takes the rectangle as its geometry within the parent. For a top-level window it is the
// outer frame: a 400x300 request with a frame 16 wider and 39 taller than the client gives a
// 384x261 client area.
void QtDialog::Move(const Rect& pixels) {
    if (!window_) return;
    if (!isTopLevel_) {
        window_->setGeometry(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    // A window's rectangle on the screen includes its frame, as the platform's does.
    const QRect frame = window_->frameGeometry();
    const int frameWidth = frame.width() - window_->width();
    const int frameHeight = frame.height() - window_->height();
    // Clamped at 0, so a rectangle smaller than the frame never asks for a negative size.
    window_->setFixedSize(std::max(0, pixels.width - frameWidth),
                          std::max(0, pixels.height - frameHeight));
    window_->move(pixels.x, pixels.y);
}

Rect QtDialog::GetRect() const {
    if (!window_) return {};
    // Mirrors Move: the frame for a top-level window, the client geometry for a page.
    return ToRect(isTopLevel_ ? window_->frameGeometry() : window_->geometry());
}

void QtDialog::SetBackgroundColour(Colour colour) {
    if (!window_) return;
    // Only the window role is the dialog's own; its controls draw their text on it.
    QPalette palette;
    palette.setColor(QPalette::Window, ToQColor(colour));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    // Each control's colour is asked of the handler again once the background has changed.
    ApplyControlColours();
}

// Asks the handler for each control's colours in template order, and stops at once when a call
// destroyed the dialog or the window is gone. Only the reply's background is used. A control that
// was coloured and now gets no answer goes back to a default palette.
void QtDialog::ApplyControlColours() {
    for (Control& control : controls_) {
        std::optional<ControlColours> colours;
        const int id = control.source.id;
        if (!CallHandler([&] { colours = handler_.OnControlColour(id); })) return;
        if (!window_) return;
        if (colours) {
            QPalette palette;
            palette.setColor(QPalette::Window, ToQColor(colours->background));
            control.widget->setPalette(palette);
            control.widget->setAutoFillBackground(true);
            control.coloured = true;
        } else if (control.coloured) {
            // Back to the dialog's colours.
            control.widget->setPalette(QPalette());
            control.widget->setAutoFillBackground(false);
            control.coloured = false;
        }
    }
}

bool QtDialog::HasCloseItem() const {
    return std::any_of(systemMenu_.begin(), systemMenu_.end(),
                       [](const SystemMenuItem& item) { return item.command == kScClose; });
}

// Rebuilds the flags from the current state on each call. A Popup frame gets title bar and system
// menu, the minimize button while minimizeBox_ is set, and the close button while the system menu
// holds Close. Any other top-level frame is frameless. Pages keep their flags.
void QtDialog::ApplyWindowFlags() {
    if (!window_ || !isTopLevel_) return;
    Qt::WindowFlags flags;
    if (template_.frame == DialogFrame::Popup) {
        flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (minimizeBox_) flags |= Qt::WindowMinimizeButtonHint;
        if (HasCloseItem()) flags |= Qt::WindowCloseButtonHint;
    } else {
        flags = Qt::Window | Qt::FramelessWindowHint;
    }
    if (QWindow* handle = window_->windowHandle()) {
        // setWindowFlags() would hide a shown window; tell the window system directly.
        window_->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window_->setWindowFlags(flags);
    }
}

// Items are appended as given, duplicates included; only adding Close changes the title bar, so
// only then are the flags redone.
void QtDialog::AppendSystemMenuItem(unsigned command, const std::wstring& text) {
    // A page has no system menu.
    if (!isTopLevel_ || template_.frame != DialogFrame::Popup) return;
    systemMenu_.push_back({command, text});
    if (command == kScClose) ApplyWindowFlags();
}

// Removes the first matching item only: with Close listed twice, one removal leaves the close box
// in place.
void QtDialog::RemoveSystemMenuItem(unsigned command) {
    const auto found =
        std::find_if(systemMenu_.begin(), systemMenu_.end(),
                     [command](const SystemMenuItem& item) { return item.command == command; });
    if (found == systemMenu_.end()) return;
    systemMenu_.erase(found);
    if (command == kScClose) ApplyWindowFlags();
}

std::vector<SystemMenuItem> QtDialog::GetSystemMenuItems() const {
    return systemMenu_;
}

// Ignored for pages and for frames other than Popup, which have no minimize box to show.
void QtDialog::SetMinimizeBox(bool present) {
    if (!isTopLevel_ || template_.frame != DialogFrame::Popup) return;
    minimizeBox_ = present;
    ApplyWindowFlags();
}

bool QtDialog::HasMinimizeBox() const {
    return minimizeBox_;
}

// A null image, or bytes Qt cannot decode, clears the icon.
void QtDialog::SetIcon(std::shared_ptr<const Image> icon) {
    if (!window_) return;
    const QPixmap picture = DecodeImage(icon);
    window_->setWindowIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

// -- Messages

std::shared_ptr<MessageTarget> QtDialog::Target() {
    return target_;
}

// Takes at most one message per call; with nothing to take, the handler is not called.
void QtDialog::DeliverPostedMessage() {
    const std::optional<PostedMessage> posted = target_->Take();
    if (!posted) return;
    CallHandler([&] { handler_.OnMessage(posted->message, posted->wParam, posted->lParam); });
}

// The map entry is made on first use; calling again with the same id restarts the one timer with
// the new interval. Intervals are clamped: 0 becomes 10 ms, and values above INT_MAX are capped so
// the cast to int cannot go negative.
void QtDialog::SetTimer(std::uintptr_t timerId, unsigned intervalMs) {
    std::unique_ptr<QTimer, LaterDeleter>& timer = timers_[timerId];
    if (!timer) {
        timer.reset(new QTimer);
        QObject::connect(timer.get(), &QTimer::timeout, connections_.get(),
                         [this, timerId] { CallHandler([&] { handler_.OnTimer(timerId); }); });
    }
    const unsigned interval =
        std::clamp(intervalMs, kMinimumTimerMs, static_cast<unsigned>(INT_MAX));
    timer->start(static_cast<int>(interval));
}

// Stops but keeps the timer, so a later SetTimer with the same id restarts it on its existing
// connection; an unknown id is ignored.
void QtDialog::KillTimer(std::uintptr_t timerId) {
    const auto found = timers_.find(timerId);
    if (found != timers_.end()) found->second->stop();
}

// With no run in progress the result is stored for the next RunModal, and a second call before
// then is ignored. During a run it records the result and exits the loop once.
void QtDialog::EndDialog(int result) {
    // The first result stands; the loop is already on its way out.
    if (!modalRun_) {
        if (endedBeforeRun_) return;
        endedBeforeRun_ = true;
        endResult_ = result;
        return;
    }
    if (modalRun_->ending) return;
    modalRun_->result = result;
    modalRun_->ending = true;
    modalRun_->loop->exit();
}

void QtDialog::OnCloseRequest(QCloseEvent& event) {
    // Without a Close item the title bar has no close box and Alt+F4 does nothing, as on the
    // platform; the window system may still ask.
    if (event.spontaneous() && isTopLevel_ && !HasCloseItem()) {
        event.ignore();
        return;
    }
    CloseAction action = CloseAction::Close;
    // If OnClose destroyed the dialog, the close is accepted and nothing else is touched.
    if (!CallHandler([&] { action = handler_.OnClose(); })) {
        event.accept();
        return;
    }
    if (action == CloseAction::KeepOpen) {
        event.ignore();
        return;
    }
    event.accept();
    // A close accepted during a modal run ends it with kIdCancel, unless EndDialog already chose a
    // result.
    if (modalRun_ && !modalRun_->ending) EndDialog(kIdCancel);
}

// Control colours are asked of the handler each time the window is shown.
void QtDialog::OnShown() {
    ApplyControlColours();
}

void QtDialog::OnEscape() {
    // As on Windows, Escape asks to close the window, the way its close box does.
    if (window_ != nullptr) window_->close();
}

// -- Pages

std::unique_ptr<Dialog> QtDialog::CreateChild(const DialogTemplate& pageTemplate,
                                              DialogHandler& handler) {
    // The page is built inside this dialog's window and initialised before it is returned, so its
    // handler has had OnInitDialog by the time the caller gets it.
    auto child = std::make_unique<QtDialog>(pageTemplate, handler, this);
    child->Initialize();
    return child;
}

}  // namespace ui::qt
