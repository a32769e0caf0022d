#include "InspectServices.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Arguments.h"
#include "app/ConfigurationManager.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

#ifndef _WIN32
#include "platform/posix/CurlHttpsClient.h"
#include "platform/posix/EmulatedRegistry.h"
#include "platform/posix/PosixSystem.h"
#endif

namespace inspect {
namespace {

// `url` with its host (and port) replaced by the endpoint's host: the wizard always dials 443,
// and the client maps that onto the endpoint's port.
std::wstring OnHost(const std::wstring& url, const ApiEndpoint& endpoint) {
    platform::UrlComponents components;
    if (!platform::GetHttpsClient()->CrackUrl(url, components)) return url;
    return components.scheme + L"://" + endpoint.host + components.path + components.extra;
}

}  // namespace

ApiEndpoint ParseApiUrl(const std::string& url) {
    const std::optional<std::wstring> wide = platform::DecodeUtf8(url);
    platform::UrlComponents components;
    if (!wide || !platform::MakeDefaultServices().https->CrackUrl(*wide, components) ||
        components.scheme != L"https") {
        throw UsageError("--api must be an https URL, not " + url);
    }
    return ApiEndpoint{components.host, components.port};
}

std::shared_ptr<const platform::HttpsClient> MakeApiClient(const ApiEndpoint& endpoint,
                                                           const std::string& caFile) {
#ifdef _WIN32
    // The system's HTTP stack trusts only its own store and always dials port 443.
    if (endpoint.port != 443) throw UsageError("on Windows the API must listen on port 443");
    if (!caFile.empty()) throw UsageError("on Windows add the authority to the system store");
    return platform::MakeDefaultServices().https;
#else
    const std::string host = platform::EncodeUtf8(endpoint.host);
    const std::string mapping = host + ":443:" + host + ":" + std::to_string(endpoint.port);
    return std::make_shared<platform::posix::CurlHttpsClient>(
        platform::posix::CurlHttpsClient::Options{caFile, {mapping}});
#endif
}

bool RecordingHttpsClient::SendHttpsPost(const std::wstring& path, const std::wstring& host,
                                         std::string_view body, const platform::HeaderList& headers,
                                         std::string& response, std::int32_t& status,
                                         std::size_t maxResponseBytes) const {
    const bool sent =
        inner_->SendHttpsPost(path, host, body, headers, response, status, maxResponseBytes);
    if (sent) {
        std::lock_guard lock(mutex_);
        statuses_.push_back(status);
    }
    return sent;
}

std::vector<std::int32_t> RecordingHttpsClient::Statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::wstring ModulePathSystem::GetModuleFileName(std::size_t capacity) const {
    std::wstring path = modulePath_;
    if (capacity == 0) return {};
    if (path.size() >= capacity) path.resize(capacity - 1);
    return path;
}

std::wstring WideArgument(const std::string& text, const char* what) {
    const std::optional<std::wstring> wide = platform::DecodeUtf8(text);
    if (!wide) throw UsageError(std::string(what) + " is not valid UTF-8");
    return *wide;
}

void PrintLine(const nlohmann::ordered_json& line) {
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
              << std::flush;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return std::move(text).str();
}

void LoadMachineProfile(const std::string& path, platform::Services& services) {
#ifdef _WIN32
    (void)path, (void)services;
    throw UsageError("--machine needs the emulated registry of the Linux build");
#else
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) throw UsageError("cannot read the machine profile " + path);
    auto registry = platform::posix::EmulatedRegistry::FromText(*text, path);
    services.registry = registry;
    services.system = std::make_shared<platform::posix::PosixSystem>(registry);
#endif
}

void UseApiEndpoint(ConfigurationManager& settings, const ApiEndpoint& endpoint) {
    settings.configUrl = OnHost(settings.configUrl, endpoint);
    settings.eventUrl = OnHost(settings.eventUrl, endpoint);
    settings.contentBaseUrl = OnHost(settings.contentBaseUrl, endpoint);
}

void RemoveTemporaryFolder(const ConfigurationManager& settings) {
    if (settings.tempFolder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(settings.tempFolder), ignored);
}

}  // namespace inspect
