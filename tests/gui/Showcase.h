#pragma once

#include <memory>
#include <string>

#include "ui/Dialog.h"
#include "ui/DialogHandler.h"
#include "ui/DialogTemplate.h"

namespace gui {

// A window with one control of every kind the pages use, laid out like the wizard's window, for
// rendering tests and screenshots of each backend.
ui::DialogTemplate ShowcaseTemplate();

inline constexpr ui::Colour kShowcaseBackground{250, 250, 250};
inline constexpr ui::Colour kShowcaseAccent{2, 119, 189};
inline constexpr int kShowcaseBand = 1001;

// Fills the showcase with sample texts in the wizard's languages, a picture and the colours.
// `picture` goes into every image control; null leaves them empty.
class ShowcaseHandler : public ui::DialogHandler {
public:
    explicit ShowcaseHandler(std::shared_ptr<const ui::Image> picture);

    void OnInitDialog(ui::Dialog& dialog) override;
    std::optional<ui::ControlColours> OnControlColour(int controlId) override;

private:
    std::shared_ptr<const ui::Image> picture_;
};

}  // namespace gui
