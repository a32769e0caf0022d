#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/Image.h"

class QButtonGroup;

namespace ui::qt {

// One control of a dialog: the Qt widget made for its template and what the dialog keeps of it
// beyond the widget's own state.
struct Control {
    ControlTemplate source;
    QWidget* widget = nullptr;           // a child of the dialog's window, which owns it
    std::wstring text;                   // as last set, markup included
    std::vector<std::wstring> linkUrls;  // of the links shown, by their href index
    ProgressState progress;
    std::shared_ptr<const Image> image;
    QButtonGroup* radioGroup = nullptr;  // radio buttons: the group it belongs to
    int droppedHeight = 0;               // combo boxes: the height of the open list, pixels
    bool coloured = false;               // painted in colours its dialog chose
};

// The widget of each kind (see ControlKind), made a child of `parent` and set up from the
// template's style bits; its text is set apart, with SetControlText.
QWidget* CreateControlWidget(const ControlTemplate& source, QWidget* parent);

// Puts the radio buttons of `controls`, in template order, into groups: a radio button with
// kStyleGroup starts one, the radio buttons after it join it. Arrow keys move within a group.
void GroupRadioButtons(std::vector<Control>& controls, QObject* owner);

// Places the control at `pixels` of its window's client area. A combo box is one line high
// there, whatever the rectangle's height, which sets the height of its open list.
void PlaceControl(Control& control, const Rect& pixels);

// Shows `text` as the control's kind shows text.
void SetControlText(Control& control, const std::wstring& text);
std::wstring ControlText(const Control& control);
// What the user reads of the control: its texts with markup taken out and its items.
std::wstring VisibleControlText(const Control& control);

// Check boxes and radio buttons. Only this button changes, as the platform's button does:
// radio buttons leave the rest of their group alone.
void SetControlCheck(Control& control, bool checked);
bool ControlCheck(const Control& control);
// A user's click on a radio button checks it and clears every other of its group.
void CheckRadioAlone(Control& control);

// Progress bars, their position kept within the range; a marquee bar is busy (range 0..0)
// until the marquee ends, when it shows the range and position again.
void SetControlProgress(Control& control, const ProgressState& state);

void SetControlImage(Control& control, std::shared_ptr<const Image> image);

}  // namespace ui::qt
