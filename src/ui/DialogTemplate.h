#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// A rectangle by its left, top, width and height: in dialog units in a template, in pixels of
// the parent's client area once a backend placed it.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The kinds of control the wizard's pages are made of. Each backend makes every kind a real
// control of its toolkit, so assistive technology sees a button as a button.
enum class ControlKind {
    Static,      // text; alignment from the style bits
    EtchedLine,  // horizontal etched rule
    GreyFrame,   // a frame that marks an area
    PushButton,
    DefaultPushButton,  // the button Enter presses
    ComboBox,           // drop-down list: the user picks, never types
    CheckBox,           // automatic: a click toggles it
    RadioButton,        // automatic: a click checks it and clears the others of its group
    ProgressBar,
    SysLink,      // text with <a href="..."> links; a click reports the link's URL
    RichEdit,     // read-only rich text; URLs in it are detected and clickable
    LinkButton,   // a button that looks like a link; a click reports BN_CLICKED
    ImageStatic,  // shows a ui::Image stretched to the control
};

// Style bits of a control, independent of the toolkit.
enum ControlStyle : std::uint32_t {
    kStyleNone = 0,
    kStyleCentre = 1u << 0,            // text centred horizontally
    kStyleCentreVertically = 1u << 1,  // text centred vertically in the control's height
    kStyleHidden = 1u << 2,            // created invisible
    kStyleDisabled = 1u << 3,
    kStyleVerticalScroll = 1u << 4,  // combo box list, rich text
    kStyleBorder = 1u << 5,
    kStyleReadOnly = 1u << 6,
    kStyleMultiLine = 1u << 7,
    kStyleAutoUrlDetect = 1u << 8,  // rich text: URLs become links
    kStyleGroup = 1u << 9,          // first radio button of a group
    kStyleTabStop = 1u << 10,
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    Rect rect;  // dialog units
    std::uint32_t style = kStyleNone;
    std::wstring text;
};

// How the top-level window or a page is framed.
enum class DialogFrame {
    Child,  // a page: no frame, placed inside its parent
    Popup,  // the wizard's window: caption, system menu, minimize box
};

inline constexpr const wchar_t* kDialogFontFace = L"Microsoft Sans Serif";
inline constexpr int kDialogFontPointSize = 10;

// A dialog as data: everything a backend needs to build the same window.
struct DialogTemplate {
    std::uint16_t id = 0;
    int width = 0;   // dialog units
    int height = 0;  // dialog units
    DialogFrame frame = DialogFrame::Child;
    std::wstring title;
    std::wstring fontFace = kDialogFontFace;
    int fontPointSize = kDialogFontPointSize;
    std::vector<ControlTemplate> controls;

    // The control with this id; null when the template has none.
    const ControlTemplate* Find(int controlId) const;
};

}  // namespace ui
