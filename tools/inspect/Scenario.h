#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Backend.h"
#include "ui/DialogHandler.h"
#include "ui/MessageBoxes.h"

class CTarnwickDlg;

namespace inspect {

// One step of a scenario, as its JSON object names it.
struct ScenarioStep {
    enum class Kind { Wait, Click, Select, Check, Link, Answer, Close, Pause };
    Kind kind = Kind::Wait;
    std::wstring page;      // Wait
    int control = 0;        // Click, Select, Check, Link
    std::wstring text;      // Select
    bool value = false;     // Check; Close: as another program closes it, menu or not
    std::size_t index = 0;  // Link
    int answer = 0;         // Answer: kIdOk or kIdCancel
    int milliseconds = 0;   // Pause
    // The step as written, for messages.
    std::string source;
};

// Reads a scenario: a JSON array of step objects. Throws a UsageError naming the step that is
// not one.
std::vector<ScenarioStep> ParseScenario(const std::string& text);

// Message boxes of a run that prints them: each box takes the next answer the scenario queued
// (OK when none is), or, in a run without a scenario, the user's answer in the backend's own
// box; every box is printed with its answer.
class PrintedMessageBoxes : public ui::MessageBoxes {
public:
    using Printer =
        std::function<void(const std::wstring& text, const std::wstring& caption, int answer)>;
    // `interactive`: the boxes the user answers; null answers every box from the queue.
    PrintedMessageBoxes(std::shared_ptr<ui::MessageBoxes> interactive, Printer printer)
        : interactive_(std::move(interactive)), printer_(std::move(printer)) {}

    int Show(const std::wstring& text, const std::wstring& title, unsigned flags) override;
    void QueueAnswer(int answer);

private:
    std::shared_ptr<ui::MessageBoxes> interactive_;
    Printer printer_;
    std::mutex lock_;
    std::deque<int> answers_;
};

// Acts out a scenario on a wizard, on the wizard's own thread: a hidden window's timer looks
// every few milliseconds whether the current step can be done, and does it as the user would
// (only on controls the user can see and reach). Works with every backend.
class ScenarioRunner : public ui::DialogHandler {
public:
    ScenarioRunner(std::vector<ScenarioStep> steps, CTarnwickDlg& wizard,
                   std::shared_ptr<PrintedMessageBoxes> boxes, std::chrono::seconds timeout);

    // Makes the hidden window and starts its timer; before the wizard runs.
    void Start(ui::Backend& backend);
    // After the wizard ended: the failure, if the run went wrong or steps were left.
    std::optional<std::string> Outcome() const;

    void OnTimer(std::uintptr_t timerId) override;

private:
    // Does the current step if it can; a failure text when it never will.
    std::optional<std::string> TryStep(const ScenarioStep& step, bool& done);
    void Fail(const std::string& why);

    std::vector<ScenarioStep> steps_;
    CTarnwickDlg& wizard_;
    std::shared_ptr<PrintedMessageBoxes> boxes_;
    std::chrono::seconds timeout_;
    std::unique_ptr<ui::Dialog> window_;
    std::size_t next_ = 0;
    // When the current wait began, and when the steps ran out.
    std::optional<std::chrono::steady_clock::time_point> waitStarted_;
    std::optional<std::chrono::steady_clock::time_point> stepsUsedUp_;
    std::optional<std::string> failure_;
};

}  // namespace inspect
