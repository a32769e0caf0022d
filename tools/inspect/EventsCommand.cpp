#include "EventsCommand.h"

#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "Arguments.h"
#include "InspectServices.h"
#include "api/AnalyticsEvent.h"

namespace inspect {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kEventPath = "/zbd";
// The event parameters that tell whose event it is: the kind of package (1 the main product)
// and the offer's "ad"."f".
constexpr const char* kPackageKindKey = "10";
constexpr const char* kOfferKey = "18";
constexpr int kMainProductKind = 1;

// The event of one logged request; nothing for other requests and for bodies that are no event.
std::optional<ordered_json> EventOf(const json& entry) {
    if (!entry.is_object() || entry.value("path", "") != kEventPath) return std::nullopt;
    const json body = json::parse(entry.value("body", ""), nullptr, false);
    if (!body.is_object() || !body.contains("data") || !body["data"].is_string()) {
        return std::nullopt;
    }
    const json data = json::parse(body["data"].get<std::string>(), nullptr, false);
    if (!data.is_object()) return std::nullopt;
    ordered_json line;
    line["event"] = std::stoi(data.value(kEventCodeKey, "0"));
    line["package"] = data.value(kPackageKindKey, 0) == kMainProductKind
                          ? std::string("main product")
                          : data.value(kOfferKey, std::string());
    // Every event carries both texts; only the ones that say something are shown.
    for (const auto& [key, name] : {std::pair{kEventReasonKey, "reason"},
                                    std::pair{kEventFailureKey, "failure"}}) {
        if (data.contains(key) && data[key] != "") line[name] = data[key];
    }
    return line;
}

}  // namespace

int RunEventsCommand(const std::vector<std::string>& words) {
    const Arguments args(words, {"--log"});
    const std::string path = args.Get("--log");
    std::ifstream log(path);
    if (!log) {
        std::cerr << "tarnwick-inspect: cannot read " << path << '\n';
        return 1;
    }
    for (std::string text; std::getline(log, text);) {
        try {
            if (const std::optional<ordered_json> event = EventOf(json::parse(text))) {
                PrintLine(*event);
            }
        } catch (const std::exception&) {
            // A line the service did not finish writing, or no event after all.
        }
    }
    return 0;
}

}  // namespace inspect
