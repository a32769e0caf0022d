/*
 * Builds and drives the Qt widgets behind a dialog's controls. CreateControlWidget turns a
 * ControlTemplate into the widget of its kind with the style bits applied. GroupRadioButtons links
 * radio buttons into exclusive groups, and PlaceControl puts each widget in its window. The
 * setters keep the Control struct's record (text with markup, link URLs, progress, image) in step
 * with what the widget shows, and the getters read whichever of the two holds the answer. Checking
 * goes around the exclusivity of Qt's button groups, so a program's change touches one button
 * while CheckRadioAlone clears the rest.
 */
#include "ui/qt/QtControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <algorithm>

#include "ui/qt/QtConversions.h"
#include "ui/qt/QtRichText.h"

namespace ui::qt {

namespace {

// True when any bit of `style` is set in the template's style.
bool Has(const ControlTemplate& source, std::uint32_t style) {
    return (source.style & style) != 0;
}

QLabel* MakeStatic(const ControlTemplate& source, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The text is shown as written: "<Product_Title>" is no markup.
    label->setTextFormat(Qt::PlainText);
    const Qt::Alignment horizontal = Has(source, kStyleCentre) ? Qt::AlignHCenter : Qt::AlignLeft;
    const bool centredVertically = Has(source, kStyleCentreVertically);
    // For example, with both centring bits set the label is AlignHCenter|AlignVCenter and does not
    // wrap.
    label->setAlignment(horizontal | (centredVertically ? Qt::AlignVCenter : Qt::AlignTop));
    // A vertically centred static is one line, as the platform's is; the others wrap at words.
    label->setWordWrap(!centredVertically);
    return label;
}

QLabel* MakeSysLink(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // Qt opens no link itself; the interaction flags below still let the mouse and keyboard reach
    // the links.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QTextBrowser* MakeRichEdit(const ControlTemplate& source, QWidget* parent) {
    auto* browser = new QTextBrowser(parent);
    browser->setReadOnly(true);
    browser->setUndoRedoEnabled(false);
    // A click reports the URL to the dialog; the control itself never follows a link.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    // Lines wrap at the widget's width, so a horizontal bar is never needed and stays off.
    browser->setLineWrapMode(QTextEdit::WidgetWidth);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar comes only with kStyleVerticalScroll, and then only when the text
    // overflows.
    browser->setVerticalScrollBarPolicy(Has(source, kStyleVerticalScroll) ? Qt::ScrollBarAsNeeded
                                                                          : Qt::ScrollBarAlwaysOff);
    if (Has(source, kStyleBorder)) {
        // A plain one-pixel line, as the platform's bordered edit: the style's sunken panel loses
        // its right edge at fractional scale factors.
        browser->setFrameStyle(QFrame::Box | QFrame::Plain);
        browser->setLineWidth(1);
        // With a plain frame, the Mid role draws the box line in the palette's grey rather than in
        // the text colour.
        browser->setForegroundRole(QPalette::Mid);
    } else {
        browser->setFrameShape(QFrame::NoFrame);
    }
    browser->document()->setDocumentMargin(2);
    return browser;
}

QPushButton* MakeLinkButton(QWidget* parent) {
    // A flat push button drawn as a link: assistive technology finds a button that Space and
    // Enter press, as the platform's link button is.
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // Not auto-default, so giving the link focus does not make it the button that Enter presses.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; padding: 0px; margin: 0px; background: transparent;"
        " color: palette(link); text-align: left; }"));
    QFont underlined = parent->font();
    underlined.setUnderline(true);
    button->setFont(underlined);
    return button;
}

QWidget* MakeWidget(const ControlTemplate& source, QWidget* parent) {
    switch (source.kind) {
        case ControlKind::Static:
            return MakeStatic(source, parent);
        case ControlKind::EtchedLine: {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ControlKind::GreyFrame: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::Box);
            frame->setFrameShadow(QFrame::Plain);
            frame->setLineWidth(1);
            frame->setForegroundRole(QPalette::Mid);
            return frame;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(parent);
            // Auto-default: while it has the focus, Enter presses this button.
            button->setAutoDefault(true);
            return button;
        }
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(true);
            // Also the dialog's default button, which Enter presses when no other auto-default
            // button has the focus.
            button->setDefault(true);
            return button;
        }
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(false);
            // The list drops down below the box, as a drop-down list does on Windows, instead
            // of opening over it around the selected item.
            combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
            return combo;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::RadioButton:
            return new QRadioButton(parent);
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            bar->setRange(0, 100);
            bar->setValue(0);
            return bar;
        }
        case ControlKind::SysLink:
            return MakeSysLink(parent);
        case ControlKind::RichEdit:
            return MakeRichEdit(source, parent);
        case ControlKind::LinkButton:
            return MakeLinkButton(parent);
        case ControlKind::ImageStatic: {
            auto* label = new QLabel(parent);
            label->setScaledContents(true);
            return label;
        }
    }
    // Reached only for a kind that the switch does not handle: an empty widget still takes the
    // control's place.
    return new QWidget(parent);
}

// Sets `button` without its group stepping in: an exclusive group would refuse to clear its
// checked button and would clear the others when one is checked.
void SetCheckedAlone(QAbstractButton& button, QButtonGroup* group, bool checked) {
    // Only an exclusive group needs switching off; with no group, or a group that is not
    // exclusive, the button is simply set.
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive) group->setExclusive(false);
    button.setChecked(checked);
    // Switched back on at once, so the user's clicks still find the group exclusive.
    if (exclusive) group->setExclusive(true);
}

}  // namespace

QWidget* CreateControlWidget(const ControlTemplate& source, QWidget* parent) {
    QWidget* widget = MakeWidget(source, parent);
    // Named from the id, so that id 1001 gives "control1001" and the widget can be found by that
    // name.
    widget->setObjectName(QStringLiteral("control%1").arg(source.id));
    if (Has(source, kStyleHidden)) widget->hide();
    if (Has(source, kStyleDisabled)) widget->setEnabled(false);
    return widget;
}

void GroupRadioButtons(std::vector<Control>& controls, QObject* owner) {
    QButtonGroup* group = nullptr;
    for (Control& control : controls) {
        if (control.source.kind != ControlKind::RadioButton) continue;
        // A new group starts at the first radio button and at each one with kStyleGroup. For
        // radios A(group), B, C, D(group), E, the groups are A-B-C and D-E, and other controls in
        // between do not end a group.
        if (group == nullptr || Has(control.source, kStyleGroup)) {
            // Made a child of `owner`, so Qt deletes it along with the owner.
            group = new QButtonGroup(owner);
            group->setExclusive(true);
        }
        // This cast relies on CreateControlWidget having made a QRadioButton for this kind.
        group->addButton(static_cast<QAbstractButton*>(control.widget));
        control.radioGroup = group;
    }
}

namespace {
constexpr int kComboVisibleItems = 30;
}  // namespace

void PlaceControl(Control& control, const Rect& pixels) {
    auto* combo = qobject_cast<QComboBox*>(control.widget);
    if (combo == nullptr) {
        control.widget->setGeometry(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    // A combo keeps the one-line height of its sizeHint, and the template's height becomes the
    // height of its open list. With pixels (10, 20, 150, 120) and a sizeHint height of 24, the
    // geometry is 10, 20, 150×24 and droppedHeight is 120.
    const int closedHeight = combo->sizeHint().height();
    control.droppedHeight = pixels.height;
    combo->setGeometry(pixels.x, pixels.y, pixels.width, closedHeight);
    // Up to thirty items show before the list scrolls, as in the Windows common controls.
    combo->setMaxVisibleItems(kComboVisibleItems);
}

void SetControlText(Control& control, const std::wstring& text) {
    // Recorded for every kind, including those that show no text, so ControlText can return it.
    control.text = text;
    switch (control.source.kind) {
        case ControlKind::Static:
            static_cast<QLabel*>(control.widget)->setText(ToQString(text));
            break;
        case ControlKind::SysLink: {
            RichText rich = LinkMarkupToRichText(text);
            // The URLs are kept by href index, so a clicked link can be mapped back to its URL.
            control.linkUrls = std::move(rich.urls);
            static_cast<QLabel*>(control.widget)->setText(rich.html);
            break;
        }
        case ControlKind::RichEdit: {
            auto* browser = static_cast<QTextBrowser*>(control.widget);
            if (control.source.style & kStyleAutoUrlDetect) {
                RichText rich = ToRichText(DetectUrls(text));
                control.linkUrls = std::move(rich.urls);
                browser->setHtml(rich.html);
            } else {
                // Cleared so that no URL from an earlier text remains while plain text is shown.
                control.linkUrls.clear();
                browser->setPlainText(ToQString(text));
            }
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::LinkButton:
            static_cast<QAbstractButton*>(control.widget)->setText(ToQString(text));
            break;
        default:
            break;  // kept as the window's text, which the control does not show
    }
}

std::wstring ControlText(const Control& control) {
    // A combo answers with its current item, not with the text last set; every other kind returns
    // the recorded text.
    if (auto* combo = qobject_cast<QComboBox*>(control.widget)) {
        return ToWString(combo->currentText());
    }
    return control.text;
}

std::wstring VisibleControlText(const Control& control) {
    switch (control.source.kind) {
        case ControlKind::Static:
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::LinkButton:
        case ControlKind::RichEdit:
            return control.text;
        case ControlKind::SysLink:
            return ParseLinkMarkup(control.text).plainText;
        case ControlKind::ComboBox: {
            std::wstring items;
            const auto* combo = static_cast<const QComboBox*>(control.widget);
            // Each item is followed by a newline: items "One" and "Two" give "One\nTwo\n", and an
            // empty combo gives an empty string.
            for (int i = 0; i < combo->count(); ++i) items += ToWString(combo->itemText(i)) + L"\n";
            return items;
        }
        default:
            return {};
    }
}

void SetControlCheck(Control& control, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(control.widget);
    // Controls that are not checkable buttons ignore the call; the push buttons made here are
    // never set checkable.
    if (button == nullptr || !button->isCheckable()) return;
    SetCheckedAlone(*button, control.radioGroup, checked);
}

bool ControlCheck(const Control& control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control.widget);
    return button != nullptr && button->isCheckable() && button->isChecked();
}

void CheckRadioAlone(Control& control) {
    auto* radio = qobject_cast<QAbstractButton*>(control.widget);
    if (radio == nullptr) return;
    // Each other checked button is cleared with the group's exclusivity suspended, and then this
    // one is checked the same way.
    if (control.radioGroup != nullptr) {
        for (QAbstractButton* other : control.radioGroup->buttons()) {
            if (other != radio && other->isChecked()) {
                SetCheckedAlone(*other, control.radioGroup, false);
            }
        }
    }
    SetCheckedAlone(*radio, control.radioGroup, true);
}

void SetControlProgress(Control& control, const ProgressState& state) {
    ProgressState kept = state;
    // The position is clamped to the range whichever bound is larger. For example, low 100, high 0
    // and position 150 keep 100, and that clamped value is what is recorded.
    kept.position =
        std::clamp(kept.position, std::min(kept.low, kept.high), std::max(kept.low, kept.high));
    control.progress = kept;
    auto* bar = static_cast<QProgressBar*>(control.widget);
    if (kept.marquee) {
        // A 0..0 range makes QProgressBar show its busy indicator, while control.progress still
        // holds the range and position.
        bar->setRange(0, 0);
    } else {
        // QProgressBar takes the minimum first, so reversed bounds are passed swapped.
        bar->setRange(std::min(kept.low, kept.high), std::max(kept.low, kept.high));
        bar->setValue(kept.position);
    }
}

void SetControlImage(Control& control, std::shared_ptr<const Image> image) {
    auto* label = static_cast<QLabel*>(control.widget);
    // Decoded before the move below, which leaves `image` null.
    const QPixmap picture = DecodeImage(image);
    control.image = std::move(image);
    // A missing image, or one that does not decode, clears the label instead of leaving the
    // previous picture.
    if (picture.isNull()) {
        label->clear();
    } else {
        label->setPixmap(picture);
    }
}

}  // namespace ui::qt
