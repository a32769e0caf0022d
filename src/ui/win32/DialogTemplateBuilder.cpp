#include "ui/win32/DialogTemplateBuilder.h"

#include <stdexcept>

#include "ui/LinkMarkup.h"
#include "ui/win32/Win32Headers.h"

namespace ui::win32 {
namespace {

// Writes the little-endian fields of a dialog resource.
class ResourceWriter {
public:
    void Word(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    void Short(int value) {
        // Coordinates are 16-bit in the resource; the dialog manager reads them signed.
        if (value < -32768 || value > 32767) {
            throw std::out_of_range("dialog coordinate beyond 16 bits");
        }
        Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void String(const std::wstring& text) {
        for (const wchar_t c : text) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    void Class(const DialogItemClass& windowClass) {
        if (windowClass.atom != 0) {
            Word(0xFFFF);
            Word(windowClass.atom);
        } else {
            String(windowClass.name);
        }
    }
    void AlignToDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }

    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

bool Has(const ControlTemplate& control, std::uint32_t bit) {
    return (control.style & bit) != 0;
}

}  // namespace

std::wstring WholeTextLink(const std::wstring& plain) {
    return BareLinkMarkup(L"<a>" + EscapeLinkMarkup(plain) + L"</a>");
}

DialogItem DialogItemFor(const ControlTemplate& control) {
    DialogItem item;
    item.text = control.text;
    item.style = WS_CHILD;
    if (!Has(control, kStyleHidden)) item.style |= WS_VISIBLE;
    if (Has(control, kStyleDisabled)) item.style |= WS_DISABLED;
    if (Has(control, kStyleTabStop)) item.style |= WS_TABSTOP;
    if (Has(control, kStyleGroup)) item.style |= WS_GROUP;
    if (Has(control, kStyleBorder)) item.style |= WS_BORDER;

    const DialogItemClass button{kButtonAtom, L""};
    const DialogItemClass staticClass{kStaticAtom, L""};
    switch (control.kind) {
        case ControlKind::Static:
            // Texts come from translations and the service, never accelerator labels: an
            // ampersand in them is a character.
            item.windowClass = staticClass;
            item.style |= (Has(control, kStyleCentre) ? SS_CENTER : SS_LEFT) | SS_NOPREFIX;
            if (Has(control, kStyleCentreVertically)) item.style |= SS_CENTERIMAGE;
            break;
        case ControlKind::EtchedLine:
            item.windowClass = staticClass;
            item.style |= SS_ETCHEDHORZ;
            break;
        case ControlKind::GreyFrame:
            item.windowClass = staticClass;
            item.style |= SS_GRAYFRAME;
            break;
        case ControlKind::PushButton:
            item.windowClass = button;
            item.style |= BS_PUSHBUTTON;
            break;
        case ControlKind::DefaultPushButton:
            item.windowClass = button;
            item.style |= BS_DEFPUSHBUTTON;
            break;
        case ControlKind::ComboBox:
            // Unsorted: the items stay in the order they were added, which the pages index. The
            // list opens for up to thirty items, as common controls 6 open it: a template
            // height of a few lines would show the fourteen languages one or two at a time.
            item.windowClass = {kComboBoxAtom, L""};
            item.style |= CBS_DROPDOWNLIST;
            if (Has(control, kStyleVerticalScroll)) item.style |= WS_VSCROLL;
            break;
        case ControlKind::CheckBox:
            item.windowClass = button;
            item.style |= BS_AUTOCHECKBOX;
            if (Has(control, kStyleCentreVertically)) item.style |= BS_VCENTER;
            break;
        case ControlKind::RadioButton:
            item.windowClass = button;
            item.style |= BS_AUTORADIOBUTTON;
            if (Has(control, kStyleCentreVertically)) item.style |= BS_VCENTER;
            break;
        case ControlKind::ProgressBar:
            item.windowClass = {0, PROGRESS_CLASSW};
            break;
        case ControlKind::SysLink:
            item.windowClass = {0, WC_LINK};
            item.text = BareLinkMarkup(control.text);
            break;
        case ControlKind::RichEdit:
            item.windowClass = {0, MSFTEDIT_CLASS};
            if (Has(control, kStyleMultiLine)) item.style |= ES_MULTILINE;
            if (Has(control, kStyleReadOnly)) item.style |= ES_READONLY;
            if (Has(control, kStyleVerticalScroll)) item.style |= WS_VSCROLL;
            break;
        case ControlKind::LinkButton:
            // A link rather than a button drawn flat: screen readers announce it as what it
            // looks like.
            item.windowClass = {0, WC_LINK};
            item.text = WholeTextLink(control.text);
            break;
        case ControlKind::ImageStatic:
            // The picture is painted by the dialog (see Win32Dialog), not by the static.
            item.windowClass = staticClass;
            item.style |= SS_LEFT | SS_NOPREFIX;
            item.text.clear();
            break;
    }
    return item;
}

std::uint32_t DialogStyleFor(const DialogTemplate& dialogTemplate) {
    // DS_SHELLFONT: the font record below, with the weight, italic and character set fields of
    // the extended header.
    std::uint32_t style = DS_SHELLFONT;
    switch (dialogTemplate.frame) {
        case DialogFrame::Popup:
            style |=
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER;
            break;
        case DialogFrame::Child:
            style |= WS_CHILD | DS_CONTROL;
            break;
    }
    return style;
}

std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate) {
    if (dialogTemplate.controls.size() > 0xFFFF) {
        throw std::out_of_range("too many controls for one dialog");
    }
    ResourceWriter out;
    out.Word(1);       // dlgVer
    out.Word(0xFFFF);  // signature: the extended form
    out.Dword(0);      // helpID
    out.Dword(0);      // exStyle
    out.Dword(DialogStyleFor(dialogTemplate));
    out.Word(static_cast<std::uint16_t>(dialogTemplate.controls.size()));
    out.Short(0);
    out.Short(0);
    out.Short(dialogTemplate.width);
    out.Short(dialogTemplate.height);
    out.Word(0);  // no menu
    out.Word(0);  // the system's dialog class
    out.String(dialogTemplate.title);
    out.Word(static_cast<std::uint16_t>(dialogTemplate.fontPointSize));
    out.Word(FW_NORMAL);
    out.Byte(FALSE);  // italic
    // The system picks a character set that has the user's letters, not the face's first one.
    out.Byte(DEFAULT_CHARSET);
    out.String(dialogTemplate.fontFace);

    for (const ControlTemplate& control : dialogTemplate.controls) {
        const DialogItem item = DialogItemFor(control);
        out.AlignToDword();
        out.Dword(0);  // helpID
        out.Dword(item.extendedStyle);
        out.Dword(item.style);
        out.Short(control.rect.x);
        out.Short(control.rect.y);
        out.Short(control.rect.width);
        out.Short(control.rect.height);
        out.Dword(static_cast<std::uint32_t>(control.id));
        out.Class(item.windowClass);
        out.String(item.text);
        out.Word(0);  // no creation data
    }
    return out.Take();
}

}  // namespace ui::win32
