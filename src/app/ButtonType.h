#pragma once

#include <functional>
#include <string>

// What a page reports to the wizard when the user decides; the numbers are the codes the
// wizard's transitions are written in.
enum class ButtonType : int {
    Next = 0,
    Accept = 1,
    Exit = 2,
    Decline = 3,
    Finish = 4,
    Back = 5,
    SkipAll = 6,
};

using NavigationCallback = std::function<void(ButtonType)>;
// Title and text of a problem the run cannot go on from.
using ErrorCallback = std::function<void(const std::wstring& title, const std::wstring& text)>;
