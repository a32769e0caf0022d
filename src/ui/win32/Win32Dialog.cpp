#include "ui/win32/Win32Dialog.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "ui/LinkMarkup.h"
#include "ui/Messages.h"
#include "ui/win32/DialogTemplateBuilder.h"

namespace ui::win32 {

static_assert(kBnClicked == BN_CLICKED && kCbnSelChange == CBN_SELCHANGE &&
              static_cast<UINT>(kNmClick) == NM_CLICK && kIdCancel == IDCANCEL &&
              kScClose == SC_CLOSE && kWmUser == WM_USER);

namespace {

// A link's id as BareLinkMarkup writes it: its index, in at most this many digits.
constexpr std::size_t kLinkIdDigits = 9;

// How many of this thread's windows a Win32Dialog is destroying now. Their messages reach no
// handler meanwhile: the handler may already be on its way out with the window.
thread_local int destroying = 0;

COLORREF ToColorRef(Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

std::wstring WindowText(HWND window) {
    if (window == nullptr) return {};
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// `screen` in the client coordinates of `window`.
Rect ScreenToClientRect(HWND window, RECT screen) {
    ::MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&screen), 2);
    return ToRect(screen);
}

// How many items an open combo box list shows before it scrolls: the common controls' default.
constexpr WPARAM kComboVisibleItems = 30;

bool IsPushButton(HWND window) {
    wchar_t className[16] = {};
    if (::GetClassNameW(window, className, 16) == 0 || ::lstrcmpiW(className, L"Button") != 0) {
        return false;
    }
    const LONG_PTR type = ::GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Enter on a control of a page: the page's default button is pressed, or the push button that
// has the focus. The dialog manager of the top-level window looks only at its own default
// button, so pages would never see Enter. False, and the key goes its usual way, outside pages
// and while a combo box shows its list (Enter then closes the list).
bool PressPageDefault(HWND target, HWND topLevel) {
    wchar_t className[16] = {};
    if (::GetClassNameW(target, className, 16) != 0 && ::lstrcmpiW(className, L"ComboBox") == 0 &&
        ::SendMessageW(target, CB_GETDROPPEDSTATE, 0, 0) != 0) {
        return false;
    }
    for (HWND page = ::GetParent(target); page != nullptr && page != topLevel;
         page = ::GetParent(page)) {
        const LRESULT defaultId = ::SendMessageW(page, DM_GETDEFID, 0, 0);
        if (HIWORD(defaultId) != DC_HASDEFID) continue;
        const HWND button =
            IsPushButton(target) ? target : ::GetDlgItem(page, static_cast<int>(LOWORD(defaultId)));
        if (button == nullptr || !::IsWindowVisible(button) || !::IsWindowEnabled(button)) {
            return false;
        }
        ::SendMessageW(button, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

bool IsCheckable(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

std::wstring RichTextRange(HWND control, CHARRANGE range) {
    if (range.cpMin < 0 || range.cpMax <= range.cpMin) return {};
    std::wstring text(static_cast<std::size_t>(range.cpMax - range.cpMin) + 1, L'\0');
    TEXTRANGEW request{range, text.data()};
    const LRESULT copied =
        ::SendMessageW(control, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

}  // namespace

Win32Dialog::Win32Dialog(Key, std::shared_ptr<Win32Context> context,
                         const DialogTemplate& dialogTemplate, DialogHandler& handler)
    : context_(std::move(context)), template_(dialogTemplate), handler_(handler) {}

std::unique_ptr<Win32Dialog> Win32Dialog::Create(std::shared_ptr<Win32Context> context,
                                                 const DialogTemplate& dialogTemplate,
                                                 DialogHandler& handler, HWND parent) {
    auto dialog = std::make_unique<Win32Dialog>(Key{}, std::move(context), dialogTemplate, handler);
    const std::vector<std::uint8_t> resource = BuildDialogTemplate(dialogTemplate);
    const HWND window = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(resource.data()), parent,
        &Win32Dialog::DialogProc, reinterpret_cast<LPARAM>(dialog.get()));
    if (window == nullptr) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "CreateDialogIndirectParamW");
    }
    return dialog;
}

Win32Dialog::~Win32Dialog() {
    target_->Detach();
    if (window_ != nullptr) {
        ++destroying;
        ::DestroyWindow(window_);
        --destroying;
    }
}

HWND Win32Dialog::Control(int id) const {
    if (window_ == nullptr || template_.Find(id) == nullptr) return nullptr;
    return ::GetDlgItem(window_, id);
}

HWND Win32Dialog::ControlOfKind(int id, ControlKind kind) const {
    const ControlTemplate* control = template_.Find(id);
    if (window_ == nullptr || control == nullptr || control->kind != kind) return nullptr;
    return ::GetDlgItem(window_, id);
}

// -- Messages

INT_PTR CALLBACK Win32Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Win32Dialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
    } else {
        self = reinterpret_cast<Win32Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        self->OnWindowGone();
        return FALSE;
    }
    if (destroying > 0) return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

void Win32Dialog::OnWindowGone() {
    // Also when a parent window takes its pages with it: this object then outlives its window.
    target_->Detach();
    window_ = nullptr;
}

INT_PTR Win32Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // After a command, notification, timer or post reaches the handler, nothing here touches
    // the object again: the handler may have destroyed it.
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_TIMER:
            handler_.OnTimer(wParam);
            return TRUE;
        case WM_SYSCOMMAND: {
            // The system's commands keep their low four bits for itself; the program's own
            // items are below them and keep all of theirs.
            const unsigned command = wParam >= 0xF000 ? static_cast<unsigned>(wParam & 0xFFF0)
                                                      : static_cast<unsigned>(wParam);
            if (command != SC_CLOSE) handler_.OnSysCommand(command);
            // Minimize, move and close still do what they do.
            return FALSE;
        }
        case WM_CLOSE:
            RequestClose();
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return OnControlColour(message, reinterpret_cast<HDC>(wParam),
                                   reinterpret_cast<HWND>(lParam));
        default:
            break;
    }
    if (message == WindowMessageTarget::WakeUpMessage() && message != 0) {
        if (const std::optional<WindowMessageTarget::Posted> posted = target_->Take()) {
            handler_.OnMessage(posted->message, posted->wParam, posted->lParam);
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR Win32Dialog::OnInitDialog() {
    target_->Attach(window_);
    for (const ControlTemplate& control : template_.controls) {
        const HWND item = ::GetDlgItem(window_, control.id);
        if (item == nullptr) continue;
        switch (control.kind) {
            case ControlKind::ImageStatic:
                ::SetWindowSubclass(item, &Win32Dialog::ImageProc,
                                    static_cast<UINT_PTR>(control.id),
                                    reinterpret_cast<DWORD_PTR>(this));
                break;
            case ControlKind::RichEdit: {
                if ((control.style & kStyleReadOnly) != 0) {
                    ::SetWindowSubclass(item, &Win32Dialog::ReadOnlyTextProc,
                                        static_cast<UINT_PTR>(control.id), 0);
                }
                const LRESULT mask = ::SendMessageW(item, EM_GETEVENTMASK, 0, 0);
                ::SendMessageW(item, EM_SETEVENTMASK, 0, mask | ENM_LINK);
                if ((control.style & kStyleAutoUrlDetect) != 0) {
                    ::SendMessageW(item, EM_AUTOURLDETECT, TRUE, 0);
                }
                break;
            }
            case ControlKind::SysLink:
            case ControlKind::LinkButton:
                linkTexts_[control.id] = control.text;
                break;
            case ControlKind::ComboBox: {
                // Mapped as the dialog manager mapped it when it made the control.
                RECT open{0, 0, control.rect.width, control.rect.height};
                ::MapDialogRect(window_, &open);
                comboHeights_[control.id] = open.bottom;
                ::SendMessageW(item, CB_SETMINVISIBLE, kComboVisibleItems, 0);
                break;
            }
            case ControlKind::DefaultPushButton:
                // Enter presses it wherever the focus is, unless the focus is on another button.
                ::SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(control.id), 0);
                break;
            default:
                break;
        }
    }
    initialising_ = true;
    handler_.OnInitDialog(*this);
    initialising_ = false;
    // FALSE: the handler chose the focus, the dialog manager must not move it.
    return focusSetDuringInit_ ? FALSE : TRUE;
}

INT_PTR Win32Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const unsigned code = HIWORD(wParam);
    if (lParam == 0) {
        // Escape, through the dialog manager: the user asks to close, as with the close box.
        if (id == IDCANCEL) RequestClose();
        return TRUE;
    }
    const ControlTemplate* control = template_.Find(id);
    if (control == nullptr) return FALSE;
    switch (control->kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            if (code != BN_CLICKED) return FALSE;
            handler_.OnCommand(id, kBnClicked);
            return TRUE;
        case ControlKind::ComboBox:
            if (code != CBN_SELCHANGE) return FALSE;
            handler_.OnCommand(id, kCbnSelChange);
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR Win32Dialog::OnNotify(const NMHDR& header) {
    const int id = static_cast<int>(header.idFrom);
    const ControlTemplate* control = template_.Find(id);
    if (control == nullptr) return FALSE;
    const bool activated = header.code == NM_CLICK || header.code == NM_RETURN;
    switch (control->kind) {
        case ControlKind::SysLink: {
            if (!activated) return FALSE;
            // The control was given bare links whose ids are their indexes (see SetText); the
            // address is the one the markup holds for that link. The id, not the control's own
            // link index: not every implementation counts only the links there.
            handler_.OnNotify(id, kNmClick,
                              LinkUrl(id, reinterpret_cast<const NMLINK&>(header).item.szID));
            return TRUE;
        }
        case ControlKind::LinkButton:
            if (!activated) return FALSE;
            handler_.OnCommand(id, kBnClicked);
            return TRUE;
        case ControlKind::RichEdit: {
            if (header.code != EN_LINK) return FALSE;
            const auto& link = reinterpret_cast<const ENLINK&>(header);
            if (link.msg != WM_LBUTTONUP) return FALSE;
            // The rich edit still handles the click (result 0), as it would without us.
            handler_.OnNotify(id, kNmClick, RichTextRange(header.hwndFrom, link.chrg));
            return FALSE;
        }
        default:
            return FALSE;
    }
}

INT_PTR Win32Dialog::OnControlColour(UINT message, HDC dc, HWND control) {
    if (message == WM_CTLCOLORDLG) {
        if (!background_) return FALSE;
        return reinterpret_cast<INT_PTR>(SolidBrush(*background_));
    }
    const int id = ::GetDlgCtrlID(control);
    const ControlTemplate* item = template_.Find(id);
    // Some implementations of the link control delete the brush they are given once they have
    // painted with it. The stock DC brush, coloured for their device context, survives that.
    const bool link = item != nullptr &&
                      (item->kind == ControlKind::SysLink || item->kind == ControlKind::LinkButton);
    const auto brushOf = [&](Colour colour) {
        if (!link) return reinterpret_cast<INT_PTR>(SolidBrush(colour));
        ::SetDCBrushColor(dc, ToColorRef(colour));
        return reinterpret_cast<INT_PTR>(::GetStockObject(DC_BRUSH));
    };
    if (const std::optional<ControlColours> colours = handler_.OnControlColour(id)) {
        if (colours->transparentText) {
            ::SetBkMode(dc, TRANSPARENT);
        } else {
            ::SetBkColor(dc, ToColorRef(colours->background));
        }
        return brushOf(colours->background);
    }
    if (!background_ || item == nullptr) return FALSE;
    // Push buttons keep their face; everything that stands on the window's background gets it.
    if (message == WM_CTLCOLORBTN && !IsCheckable(item->kind)) return FALSE;
    ::SetBkColor(dc, ToColorRef(*background_));
    return brushOf(*background_);
}

HBRUSH Win32Dialog::SolidBrush(Colour colour) {
    const COLORREF key = ToColorRef(colour);
    UniqueBrush& brush = brushes_[key];
    if (!brush) brush.reset(::CreateSolidBrush(key));
    return brush.get();
}

void Win32Dialog::RequestClose() {
    if (handler_.OnClose() == CloseAction::Close) EndDialog(kIdCancel);
}

LRESULT CALLBACK Win32Dialog::ReadOnlyTextProc(HWND control, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(control, &Win32Dialog::ReadOnlyTextProc, id);
    } else if (message == WM_GETDLGCODE) {
        // A text the user only reads is not selected whole, and scrolled to its end, each time
        // the dialog manager gives it the focus.
        return ::DefSubclassProc(control, message, wParam, lParam) & ~DLGC_HASSETSEL;
    }
    return ::DefSubclassProc(control, message, wParam, lParam);
}

LRESULT CALLBACK Win32Dialog::ImageProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR dialog) {
    auto* self = reinterpret_cast<Win32Dialog*>(dialog);
    switch (message) {
        case WM_ERASEBKGND:
            // WM_PAINT covers every pixel.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = ::BeginPaint(control, &paint);
            if (dc != nullptr) self->PaintImage(control, static_cast<int>(id), dc);
            ::EndPaint(control, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            self->PaintImage(control, static_cast<int>(id), reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(control, &Win32Dialog::ImageProc, id);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(control, message, wParam, lParam);
}

void Win32Dialog::PaintImage(HWND control, int id, HDC dc) {
    RECT client;
    ::GetClientRect(control, &client);
    // The brush the dialog gives statics: the picture stands on the window's background.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(control), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(control)));
    ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_3DFACE));
    const auto shown = images_.find(id);
    if (shown != images_.end() && shown->second.decoded) {
        DrawStretched(dc, *shown->second.decoded, client);
    }
}

// -- Controls

void Win32Dialog::SetText(int id, const std::wstring& text) {
    const HWND control = Control(id);
    if (control == nullptr) return;
    const ControlKind kind = template_.Find(id)->kind;
    if (kind == ControlKind::LinkButton) {
        linkTexts_[id] = text;
        ::SetWindowTextW(control, WholeTextLink(text).c_str());
        return;
    }
    if (kind == ControlKind::SysLink) {
        // The control reads no entities and would take an address as far as its first quote:
        // it gets the links without addresses, which the clicks look up in the markup kept here.
        linkTexts_[id] = text;
        ::SetWindowTextW(control, BareLinkMarkup(text).c_str());
        return;
    }
    ::SetWindowTextW(control, text.c_str());
}

std::wstring Win32Dialog::LinkUrl(int id, const std::wstring& linkId) const {
    const auto link = linkTexts_.find(id);
    if (link == linkTexts_.end() || linkId.empty() || linkId.size() > kLinkIdDigits) return {};
    std::size_t index = 0;
    for (const wchar_t digit : linkId) {
        if (digit < L'0' || digit > L'9') return {};
        index = index * 10 + static_cast<std::size_t>(digit - L'0');
    }
    const LinkText parsed = ParseLinkMarkup(link->second);
    return index < parsed.links.size() ? parsed.links[index].url : std::wstring();
}

std::wstring Win32Dialog::GetText(int id) const {
    const HWND control = Control(id);
    if (control == nullptr) return {};
    // A link control gives back its text without the markup; the pages read what they set.
    const auto link = linkTexts_.find(id);
    if (link != linkTexts_.end()) return link->second;
    return WindowText(control);
}

void Win32Dialog::ShowControl(int id, bool visible) {
    if (const HWND control = Control(id)) ::ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
}

bool Win32Dialog::IsControlVisible(int id) const {
    const HWND control = Control(id);
    return control != nullptr && (::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Dialog::EnableControl(int id, bool enabled) {
    if (const HWND control = Control(id)) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

bool Win32Dialog::IsControlEnabled(int id) const {
    const HWND control = Control(id);
    return control != nullptr && ::IsWindowEnabled(control) != FALSE;
}

void Win32Dialog::SetFocus(int id) {
    const HWND control = Control(id);
    if (control == nullptr) return;
    // Through the dialog manager, which also moves the default button's frame.
    ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    if (initialising_) focusSetDuringInit_ = true;
}

void Win32Dialog::SetCheck(int id, bool checked) {
    const HWND control = Control(id);
    if (control == nullptr || !IsCheckable(template_.Find(id)->kind)) return;
    ::SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Dialog::GetCheck(int id) const {
    const HWND control = Control(id);
    if (control == nullptr || !IsCheckable(template_.Find(id)->kind)) return false;
    return ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Dialog::ResetContent(int id) {
    if (const HWND combo = ControlOfKind(id, ControlKind::ComboBox)) {
        ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    }
}

int Win32Dialog::AddString(int id, const std::wstring& text) {
    const HWND combo = ControlOfKind(id, ControlKind::ComboBox);
    if (combo == nullptr) return -1;
    const LRESULT index =
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return index < 0 ? -1 : static_cast<int>(index);
}

void Win32Dialog::SetCurSel(int id, int index) {
    // The control sends no CBN_SELCHANGE for this: that tells what the user did.
    if (const HWND combo = ControlOfKind(id, ControlKind::ComboBox)) {
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

int Win32Dialog::GetCurSel(int id) const {
    const HWND combo = ControlOfKind(id, ControlKind::ComboBox);
    if (combo == nullptr) return -1;
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
}

void Win32Dialog::ShowDropDown(int id, bool shown) {
    if (const HWND combo = ControlOfKind(id, ControlKind::ComboBox)) {
        ::SendMessageW(combo, CB_SHOWDROPDOWN, shown ? TRUE : FALSE, 0);
    }
}

std::vector<std::wstring> Win32Dialog::GetItems(int id) const {
    std::vector<std::wstring> items;
    const HWND combo = ControlOfKind(id, ControlKind::ComboBox);
    if (combo == nullptr) return items;
    const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        const LRESULT copied = ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                              reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
        items.push_back(std::move(text));
    }
    return items;
}

void Win32Dialog::SetRange(int id, int low, int high) {
    if (const HWND bar = ControlOfKind(id, ControlKind::ProgressBar)) {
        ::SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    }
}

void Win32Dialog::SetPos(int id, int position) {
    if (const HWND bar = ControlOfKind(id, ControlKind::ProgressBar)) {
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
}

void Win32Dialog::SetMarquee(int id, bool on, unsigned intervalMs) {
    const HWND bar = ControlOfKind(id, ControlKind::ProgressBar);
    if (bar == nullptr) return;
    // The style makes the bar a marquee; the message starts and stops its animation.
    const LONG_PTR style = ::GetWindowLongPtrW(bar, GWL_STYLE);
    if (on) {
        ::SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
        ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, static_cast<LPARAM>(intervalMs));
    } else {
        ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
        ::SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    }
    ::InvalidateRect(bar, nullptr, TRUE);
}

ProgressState Win32Dialog::GetProgress(int id) const {
    const HWND bar = ControlOfKind(id, ControlKind::ProgressBar);
    if (bar == nullptr) return {};
    PBRANGE range{};
    ::SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    ProgressState state;
    state.low = range.iLow;
    state.high = range.iHigh;
    state.position = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
    state.marquee = (::GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
    return state;
}

void Win32Dialog::SetImage(int id, std::shared_ptr<const Image> image) {
    const HWND control = ControlOfKind(id, ControlKind::ImageStatic);
    if (control == nullptr) return;
    std::shared_ptr<const DecodedImage> decoded = context_->images.Decode(image);
    images_[id] = ShownImage{std::move(image), std::move(decoded)};
    ::InvalidateRect(control, nullptr, TRUE);
}

std::shared_ptr<const Image> Win32Dialog::GetImage(int id) const {
    const auto shown = images_.find(id);
    return shown == images_.end() ? nullptr : shown->second.image;
}

void Win32Dialog::SetControlFont(int id, int height, int weight) {
    const HWND control = Control(id);
    if (control == nullptr) return;
    UniqueFont font(::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, template_.fontFace.c_str()));
    if (!font) return;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The control draws with the new font now; the one it had before may go.
    fonts_[id] = std::move(font);
}

Rect Win32Dialog::GetControlRect(int id) const {
    const HWND control = Control(id);
    if (control == nullptr) return {};
    RECT screen{};
    ::GetWindowRect(control, &screen);
    Rect rect = ScreenToClientRect(window_, screen);
    // A combo box is as high as its open list, as the template gives it.
    const auto open = comboHeights_.find(id);
    if (open != comboHeights_.end()) rect.height = open->second;
    return rect;
}

void Win32Dialog::MoveControl(int id, const Rect& pixels) {
    const HWND control = Control(id);
    if (control == nullptr) return;
    ::MoveWindow(control, pixels.x, pixels.y, pixels.width, pixels.height, TRUE);
    const auto open = comboHeights_.find(id);
    if (open != comboHeights_.end()) open->second = pixels.height;
}

int Win32Dialog::TextWidth(int id, const std::wstring& text) const {
    const HWND control = Control(id);
    if (control == nullptr) return 0;
    const WindowDc dc(control);
    if (dc.get() == nullptr) return 0;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    const SelectedObject selected(dc.get(), font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

DialogBaseUnits Win32Dialog::BaseUnits() const {
    if (window_ == nullptr) return {};
    // As the dialog manager measures its font: the 52 letters in one run and the cell height.
    const WindowDc dc(window_);
    if (dc.get() == nullptr) return {};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(window_, WM_GETFONT, 0, 0));
    const SelectedObject selected(
        dc.get(), font != nullptr ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    SIZE letters{};
    ::GetTextExtentPoint32W(dc.get(), kBaseUnitLetters, 52, &letters);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    return BaseUnitsFromFont(letters.cx, metrics.tmHeight);
}

DialogBaseUnits Win32Dialog::SystemBaseUnits() const {
    RECT units{0, 0, 4, 8};
    if (window_ == nullptr || !::MapDialogRect(window_, &units)) return {};
    return {units.right, units.bottom};
}

// -- The window

void Win32Dialog::SetTitle(const std::wstring& title) {
    if (window_ != nullptr) ::SetWindowTextW(window_, title.c_str());
}

std::wstring Win32Dialog::GetTitle() const {
    return WindowText(window_);
}

void Win32Dialog::Show(bool visible) {
    if (window_ != nullptr) ::ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

bool Win32Dialog::IsVisible() const {
    return window_ != nullptr && (::GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Dialog::Enable(bool enabled) {
    if (window_ != nullptr) ::EnableWindow(window_, enabled ? TRUE : FALSE);
}

void Win32Dialog::Focus() {
    if (window_ == nullptr) return;
    if ((::GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD) == 0) ::SetForegroundWindow(window_);
    ::SetFocus(window_);
}

void Win32Dialog::Move(const Rect& pixels) {
    if (window_ != nullptr) {
        ::MoveWindow(window_, pixels.x, pixels.y, pixels.width, pixels.height, TRUE);
    }
}

Rect Win32Dialog::GetRect() const {
    if (window_ == nullptr) return {};
    RECT screen{};
    ::GetWindowRect(window_, &screen);
    if ((::GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD) != 0) {
        return ScreenToClientRect(::GetParent(window_), screen);
    }
    return ToRect(screen);
}

void Win32Dialog::SetBackgroundColour(Colour colour) {
    background_ = colour;
    if (window_ != nullptr) {
        ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void Win32Dialog::AppendSystemMenuItem(unsigned command, const std::wstring& text) {
    if (window_ == nullptr) return;
    if (const HMENU menu = ::GetSystemMenu(window_, FALSE)) {
        // No command and no text: a separator line.
        if (command == 0 && text.empty()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(menu, MF_STRING, command, text.c_str());
        }
    }
}

void Win32Dialog::RemoveSystemMenuItem(unsigned command) {
    if (window_ == nullptr) return;
    if (const HMENU menu = ::GetSystemMenu(window_, FALSE)) {
        ::RemoveMenu(menu, command, MF_BYCOMMAND);
    }
}

std::vector<SystemMenuItem> Win32Dialog::GetSystemMenuItems() const {
    std::vector<SystemMenuItem> items;
    if (window_ == nullptr) return items;
    const HMENU menu = ::GetSystemMenu(window_, FALSE);
    if (menu == nullptr) return items;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if ((info.fType & MFT_SEPARATOR) != 0) continue;
        std::wstring text(info.cch + 1, L'\0');
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size());
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        text.resize(info.cch);
        items.push_back({info.wID, std::move(text)});
    }
    return items;
}

void Win32Dialog::SetMinimizeBox(bool present) {
    if (window_ == nullptr) return;
    const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
    ::SetWindowLongPtrW(
        window_, GWL_STYLE,
        present ? style | WS_MINIMIZEBOX : style & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX));
    // The frame is drawn from the style only when told it changed.
    ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool Win32Dialog::HasMinimizeBox() const {
    return window_ != nullptr && (::GetWindowLongPtrW(window_, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
}

void Win32Dialog::SetIcon(std::shared_ptr<const Image> icon) {
    if (window_ == nullptr) return;
    const std::shared_ptr<const DecodedImage> decoded = context_->images.Decode(icon);
    UniqueIcon big;
    UniqueIcon small;
    if (decoded) {
        big = MakeIcon(*decoded, ::GetSystemMetrics(SM_CXICON));
        small = MakeIcon(*decoded, ::GetSystemMetrics(SM_CXSMICON));
    }
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    // The window uses the new icons now; the old ones may go.
    bigIcon_ = std::move(big);
    smallIcon_ = std::move(small);
    icon_ = std::move(icon);
}

// -- Messages

void Win32Dialog::SetTimer(std::uintptr_t timerId, unsigned intervalMs) {
    if (window_ != nullptr) ::SetTimer(window_, timerId, intervalMs, nullptr);
}

void Win32Dialog::KillTimer(std::uintptr_t timerId) {
    if (window_ != nullptr) ::KillTimer(window_, timerId);
}

void Win32Dialog::EndDialog(int result) {
    endResult_ = result;
    // The loop may be waiting for a message; this one wakes it to see that it is over.
    if (running_ && window_ != nullptr) ::PostMessageW(window_, WM_NULL, 0, 0);
}

int Win32Dialog::RunModalLoop() {
    if (window_ == nullptr || running_) return kIdCancel;
    if (!endResult_) {
        const HWND window = window_;
        running_ = true;
        context_->modalWindows.push_back(window);
        Show(true);
        ::SetForegroundWindow(window_);
        while (!endResult_ && window_ != nullptr) {
            MSG message;
            const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got == -1) break;
            if (got == 0) {
                // WM_QUIT ends every loop: the outer ones must see it too.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
                PressPageDefault(message.hwnd, window_)) {
                continue;
            }
            // Tab, the arrow keys, Enter for the default button, Escape.
            if (window_ != nullptr && ::IsDialogMessageW(window_, &message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        auto& modal = context_->modalWindows;
        const auto mine = std::find(modal.rbegin(), modal.rend(), window);
        if (mine != modal.rend()) modal.erase(std::next(mine).base());
        running_ = false;
        // As the system's own modal dialogs do, the window hides when its loop ends.
        Show(false);
    }
    return std::exchange(endResult_, std::nullopt).value_or(kIdCancel);
}

std::unique_ptr<Dialog> Win32Dialog::CreateChild(const DialogTemplate& pageTemplate,
                                                 DialogHandler& handler) {
    if (window_ == nullptr) return nullptr;
    return Create(context_, pageTemplate, handler, window_);
}

}  // namespace ui::win32
