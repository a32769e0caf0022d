#pragma once

#include "ui/DialogTemplate.h"

// The wizard's window: a header with the product's icon and title between two rules, the area
// the pages are placed on, and the footer band. Template 103.
ui::DialogTemplate MainDialogTemplate();

inline constexpr int kMainTopRuleId = 1004;
inline constexpr int kMainProductIconId = 1007;
inline constexpr int kMainTitleLabelId = 1008;
inline constexpr int kMainHeaderRuleId = 1006;
inline constexpr int kMainPageFrameId = 1014;
inline constexpr int kMainFooterBandId = 1001;
