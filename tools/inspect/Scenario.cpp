#include "Scenario.h"

#include "Arguments.h"
#include "InspectServices.h"
#include "TimerWindow.h"
#include "app/CTarnwickDlg.h"
#include "app/IPage.h"
#include "platform/TextCodec.h"
#include "ui/Messages.h"
#include "ui/UserInput.h"

namespace inspect {
namespace {

using nlohmann::json;

// How long the wizard may take to end after the last step before the run counts as stuck.
constexpr auto kEndGrace = std::chrono::seconds(3);

const char* const kOk = "OK";
const char* const kCancel = "Cancel";

int ControlId(const json& step, const char* member) {
    const json& id = step.at(member);
    if (!id.is_number_integer()) throw UsageError(std::string(member) + " must be a control id");
    return id.get<int>();
}

// A name ending in "*" stands for every page whose name starts with the rest, so that one
// scenario can wait for the same page of several page sets ("FinishPage*").
bool PageNameMatches(const std::wstring& name, const std::wstring& pattern) {
    if (!pattern.empty() && pattern.back() == L'*') {
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return name == pattern;
}

// A close as another program asks for it (WM_CLOSE), where the user has no close box.
constexpr const char* kCloseMessage = "message";

ScenarioStep ParseStep(const json& step) {
    if (!step.is_object()) throw UsageError("a scenario step must be an object");
    ScenarioStep parsed;
    parsed.source = step.dump();
    if (step.contains("wait")) {
        parsed.kind = ScenarioStep::Kind::Wait;
        parsed.page = WideArgument(step.at("wait").get<std::string>(), "a page name");
    } else if (step.contains("click")) {
        parsed.kind = ScenarioStep::Kind::Click;
        parsed.control = ControlId(step, "click");
    } else if (step.contains("select")) {
        parsed.kind = ScenarioStep::Kind::Select;
        parsed.control = ControlId(step, "select");
        parsed.text = WideArgument(step.at("text").get<std::string>(), "an item text");
    } else if (step.contains("check")) {
        parsed.kind = ScenarioStep::Kind::Check;
        parsed.control = ControlId(step, "check");
        parsed.value = step.at("value").get<bool>();
    } else if (step.contains("link")) {
        parsed.kind = ScenarioStep::Kind::Link;
        parsed.control = ControlId(step, "link");
        parsed.index = step.value("index", std::size_t{0});
    } else if (step.contains("answer")) {
        parsed.kind = ScenarioStep::Kind::Answer;
        const std::string answer = step.at("answer").get<std::string>();
        if (answer != kOk && answer != kCancel) throw UsageError("answer must be OK or Cancel");
        parsed.answer = answer == kOk ? ui::kIdOk : ui::kIdCancel;
    } else if (step.contains("close")) {
        parsed.kind = ScenarioStep::Kind::Close;
        const json& how = step.at("close");
        if (how != true && how != kCloseMessage) {
            throw UsageError("close must be true or \"message\"");
        }
        parsed.value = how == kCloseMessage;
    } else if (step.contains("pause_ms")) {
        parsed.kind = ScenarioStep::Kind::Pause;
        const json& milliseconds = step.at("pause_ms");
        if (!milliseconds.is_number_integer() || milliseconds.get<long long>() < 0 ||
            milliseconds.get<long long>() > 600000) {
            throw UsageError("pause_ms must be a number of milliseconds up to 600000");
        }
        parsed.milliseconds = milliseconds.get<int>();
    } else {
        throw UsageError("unknown scenario step " + parsed.source);
    }
    return parsed;
}

// The window and handler of the control the user would work: on the page shown, else in the
// wizard's own window; none when the user cannot see or reach it.
struct Target {
    ui::Dialog* window = nullptr;
    ui::DialogHandler* handler = nullptr;
};

bool Reachable(const ui::Dialog& window, int controlId) {
    return window.IsVisible() && window.Template().Find(controlId) != nullptr &&
           window.IsControlVisible(controlId) && window.IsControlEnabled(controlId);
}

Target FindControl(CTarnwickDlg& wizard, int controlId) {
    ui::Dialog* main = wizard.Window();
    if (main == nullptr || !main->IsVisible()) return {};
    if (IPage* page = wizard.CurrentPage()) {
        ui::Dialog* pageWindow = page->Window();
        if (pageWindow != nullptr && Reachable(*pageWindow, controlId)) return {pageWindow, page};
    }
    if (Reachable(*main, controlId)) return {main, &wizard};
    return {};
}

}  // namespace

std::vector<ScenarioStep> ParseScenario(const std::string& text) {
    json steps;
    try {
        steps = json::parse(text);
    } catch (const json::exception& error) {
        throw UsageError(std::string("the scenario is no JSON: ") + error.what());
    }
    if (!steps.is_array()) throw UsageError("a scenario is a JSON array of steps");
    std::vector<ScenarioStep> parsed;
    for (const json& step : steps) {
        try {
            parsed.push_back(ParseStep(step));
        } catch (const json::exception& error) {
            throw UsageError("scenario step " + step.dump() + ": " + error.what());
        }
    }
    return parsed;
}

int PrintedMessageBoxes::Show(const std::wstring& text, const std::wstring& title, unsigned flags) {
    std::optional<int> answer;
    {
        const std::lock_guard lock(lock_);
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    if (!answer) answer = interactive_ ? interactive_->Show(text, title, flags) : ui::kIdOk;
    printer_(text, title, *answer);
    return *answer;
}

void PrintedMessageBoxes::QueueAnswer(int answer) {
    const std::lock_guard lock(lock_);
    answers_.push_back(answer);
}

ScenarioRunner::ScenarioRunner(std::vector<ScenarioStep> steps, CTarnwickDlg& wizard,
                               std::shared_ptr<PrintedMessageBoxes> boxes,
                               std::chrono::seconds timeout)
    : steps_(std::move(steps)), wizard_(wizard), boxes_(std::move(boxes)), timeout_(timeout) {}

void ScenarioRunner::Start(ui::Backend& backend) {
    window_ = StartTimerWindow(backend, *this);
}

std::optional<std::string> ScenarioRunner::Outcome() const {
    if (failure_) return failure_;
    if (next_ < steps_.size()) {
        const ScenarioStep& step = steps_[next_];
        if (step.kind == ScenarioStep::Kind::Wait) {
            return "the wizard ended while waiting for " + platform::EncodeUtf8(step.page);
        }
        return "the wizard ended before the step " + step.source;
    }
    return std::nullopt;
}

void ScenarioRunner::Fail(const std::string& why) {
    failure_ = why;
    window_->KillTimer(kToolTimer);
    if (ui::Dialog* main = wizard_.Window()) main->EndDialog(-1);
}

void ScenarioRunner::OnTimer(std::uintptr_t timerId) {
    if (timerId != kToolTimer || failure_) return;
    const auto now = std::chrono::steady_clock::now();
    // Several steps in one tick, until one has to wait for the wizard.
    while (next_ < steps_.size()) {
        bool done = false;
        if (std::optional<std::string> failed = TryStep(steps_[next_], done)) {
            Fail(*failed);
            return;
        }
        if (!done) return;
        ++next_;
        waitStarted_.reset();
        // A step may have ended the wizard.
        if (failure_) return;
    }
    if (!stepsUsedUp_) stepsUsedUp_ = now;
    if (now - *stepsUsedUp_ > kEndGrace) {
        Fail("the scenario's steps are used up and the wizard is still open");
    }
}

std::optional<std::string> ScenarioRunner::TryStep(const ScenarioStep& step, bool& done) {
    using Kind = ScenarioStep::Kind;
    done = false;
    const auto now = std::chrono::steady_clock::now();
    if (step.kind == Kind::Wait) {
        IPage* page = wizard_.CurrentPage();
        if (page != nullptr && PageNameMatches(page->GetPageName(), step.page)) {
            done = true;
            return std::nullopt;
        }
        if (!waitStarted_) waitStarted_ = now;
        if (now - *waitStarted_ > timeout_) {
            return "timed out waiting for " + platform::EncodeUtf8(step.page);
        }
        return std::nullopt;
    }
    if (step.kind == Kind::Pause) {
        if (!waitStarted_) waitStarted_ = now;
        done = now - *waitStarted_ >= std::chrono::milliseconds(step.milliseconds);
        return std::nullopt;
    }
    if (step.kind == Kind::Answer) {
        boxes_->QueueAnswer(step.answer);
        done = true;
        return std::nullopt;
    }
    if (step.kind == Kind::Close) {
        ui::Dialog* main = wizard_.Window();
        if (main == nullptr || !main->IsVisible()) return "no window to close";
        // The close box goes with the menu's Close; another program's WM_CLOSE comes anyway.
        if (!step.value && !ui::HasSystemMenuItem(*main, ui::kScClose)) {
            return "the window cannot be closed now";
        }
        done = true;
        // As the window's close box: the wizard may keep itself open.
        if (wizard_.OnClose() == ui::CloseAction::Close) main->EndDialog(ui::kIdCancel);
        return std::nullopt;
    }

    const Target target = FindControl(wizard_, step.control);
    if (target.window == nullptr) {
        return "control " + std::to_string(step.control) + " is not there to use: " + step.source;
    }
    bool acted = false;
    switch (step.kind) {
        case Kind::Click:
            acted = ui::ClickControl(*target.window, *target.handler, step.control);
            break;
        case Kind::Select:
            acted = ui::SelectComboItem(*target.window, *target.handler, step.control, step.text);
            break;
        case Kind::Check:
            acted = target.window->GetCheck(step.control) == step.value ||
                    ui::ClickControl(*target.window, *target.handler, step.control);
            break;
        case Kind::Link:
            acted = ui::ClickLink(*target.window, *target.handler, step.control, step.index);
            break;
        default:
            break;
    }
    if (!acted) return "the step cannot be done: " + step.source;
    done = true;
    return std::nullopt;
}

}  // namespace inspect
