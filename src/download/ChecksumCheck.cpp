#include "download/ChecksumCheck.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "download/TransferFailure.h"

namespace {

constexpr const char* kChecksumMismatch = "Downloaded file does not match its checksum";
constexpr const char* kChecksumFailed = "Failed to compute the checksum: ";

[[noreturn]] void FailToCompute(const std::runtime_error& error) {
    throw TransferFailure(kChecksumFailed + std::string(error.what()));
}

}  // namespace

ChecksumCheck::ChecksumCheck(const Sha256Checksum& expected) : expected_(expected) {
    // An unusable checksum fails whatever the bytes are: there is nothing to compute.
    if (!expected_.IsUsable()) return;
    try {
        hasher_ = std::make_unique<platform::Hasher>(platform::HashAlgorithm::Sha256);
    } catch (const std::runtime_error& error) {
        FailToCompute(error);
    }
}

void ChecksumCheck::Add(const void* data, std::size_t size) {
    if (!hasher_) return;
    try {
        hasher_->Update(std::string_view(static_cast<const char*>(data), size));
    } catch (const std::runtime_error& error) {
        FailToCompute(error);
    }
}

void ChecksumCheck::Verify() {
    if (!expected_.IsPresent()) return;
    if (!hasher_) throw TransferFailure(kChecksumMismatch);
    std::vector<std::uint8_t> digest;
    try {
        digest = hasher_->Finish();
    } catch (const std::runtime_error& error) {
        FailToCompute(error);
    }
    hasher_.reset();
    if (!expected_.Matches(digest)) throw TransferFailure(kChecksumMismatch);
}
