/*
 * Turns a JSON fault script into queues of answers per path and keeps them under one mutex for the
 * connection threads. ParseScript checks every entry and throws std::invalid_argument naming the
 * bad one before anything reaches the book. Replace then installs queues for the paths it names,
 * Next takes answers off the front one at a time, and Clear drops everything.
 */
#include "ScriptBook.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace devserver {

namespace {

const char* const kDefaultContentType = "application/json";
// The most padding an answer may ask for: enough to pass any limit a client sets on answers.
constexpr long long kMaxPad = 64ll << 20;

Answer ParseAnswer(const nlohmann::json& entry, const std::string& where) {
    if (!entry.is_object()) {
        throw std::invalid_argument(where + ": an answer must be a JSON object");
    }
    Answer answer;
    // The default is set before the loop, so a "content_type" key overrides it wherever it appears
    // in the object.
    answer.contentType = kDefaultContentType;
    std::size_t pad = 0;
    for (const auto& [key, value] : entry.items()) {
        if (key == "status") {
            // Interim (1xx) codes cannot end an exchange, and Beast refuses anything past 999.
            if (!value.is_number_integer() || value.get<int>() < 200 || value.get<int>() > 599) {
                throw std::invalid_argument(where + ": \"status\" must be an integer 200..599");
            }
            answer.status = value.get<int>();
        } else if (key == "body") {
            if (!value.is_string()) {
                throw std::invalid_argument(where + ": \"body\" must be a string");
            }
            answer.body = value.get<std::string>();
        } else if (key == "delay_ms") {
            if (!value.is_number_integer() || value.get<long long>() < 0) {
                throw std::invalid_argument(where +
                                            ": \"delay_ms\" must be a non-negative integer");
            }
            answer.delay = std::chrono::milliseconds(value.get<long long>());
        } else if (key == "drop") {
            if (!value.is_boolean()) {
                throw std::invalid_argument(where + ": \"drop\" must be true or false");
            }
            answer.drop = value.get<bool>();
        } else if (key == "hold") {
            if (!value.is_boolean()) {
                throw std::invalid_argument(where + ": \"hold\" must be true or false");
            }
            answer.hold = value.get<bool>();
        } else if (key == "pad") {
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > kMaxPad) {
                throw std::invalid_argument(where + ": \"pad\" must be an integer 0.." +
                                            std::to_string(kMaxPad));
            }
            pad = static_cast<std::size_t>(value.get<long long>());
        } else if (key == "chunked") {
            if (!value.is_boolean()) {
                throw std::invalid_argument(where + ": \"chunked\" must be true or false");
            }
            answer.shape.chunked = value.get<bool>();
        } else if (key == "content_type") {
            if (!value.is_string()) {
                throw std::invalid_argument(where + ": \"content_type\" must be a string");
            }
            answer.contentType = value.get<std::string>();
        } else {
            // Unknown keys throw instead of being ignored, so a misspelled field fails the whole
            // script.
            throw std::invalid_argument(where + ": unknown field \"" + key + "\"");
        }
    }
    // Padding is added after the loop, so key order doesn't matter: {"pad":3,"body":"{}"} yields
    // "{}" followed by three spaces.
    answer.body.append(pad, ' ');
    return answer;
}

}  // namespace

Script ParseScript(const nlohmann::json& document) {
    if (!document.is_object()) {
        throw std::invalid_argument("a fault script must be a JSON object of path -> answers");
    }
    Script script;
    for (const auto& [path, answers] : document.items()) {
        if (!answers.is_array()) {
            throw std::invalid_argument(path + ": the answers must be a JSON array");
        }
        // The queue is created even for an empty array, so "/o": [] given to Replace empties that
        // path's queue, and its requests fall back to the built-in answers.
        auto& queue = script[path];
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // Errors name the entry by path and index, such as "/o[2]" for the third answer.
            queue.push_back(ParseAnswer(answers[i], path + "[" + std::to_string(i) + "]"));
        }
    }
    return script;
}

void ScriptBook::Replace(Script script) {
    std::lock_guard lock(mutex_);
    for (auto& [path, queue] : script) {
        // Assignment replaces whatever queue the path had, dropping any answers not yet used.
        queues_[path] = std::move(queue);
    }
}

void ScriptBook::Clear() {
    std::lock_guard lock(mutex_);
    queues_.clear();
}

std::optional<Answer> ScriptBook::Next(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto found = queues_.find(path);
    if (found == queues_.end() || found->second.empty()) {
        return std::nullopt;
    }
    Answer answer = std::move(found->second.front());
    // A used-up queue stays in the map empty and answers nullopt, the same as an unknown path.
    found->second.pop_front();
    return answer;
}

}  // namespace devserver
