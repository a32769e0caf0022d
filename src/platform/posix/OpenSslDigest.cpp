#include <openssl/evp.h>

#include <stdexcept>

#include "platform/Digest.h"

namespace platform {
namespace {

const char* const kCreateFailedText = "EVP_MD_CTX_new failed";
const char* const kInitFailedText = "EVP_DigestInit_ex failed";
const char* const kUpdateFailedText = "EVP_DigestUpdate failed";
const char* const kFinalFailedText = "EVP_DigestFinal_ex failed";

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

struct Hasher::State {
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context;
};

Hasher::Hasher(HashAlgorithm algorithm) : state_(std::make_unique<State>()) {
    state_->context.reset(EVP_MD_CTX_new());
    if (!state_->context) throw std::runtime_error(kCreateFailedText);
    const EVP_MD* method = algorithm == HashAlgorithm::Md5 ? EVP_md5() : EVP_sha256();
    if (method == nullptr || EVP_DigestInit_ex(state_->context.get(), method, nullptr) != 1) {
        throw std::runtime_error(kInitFailedText);
    }
}

Hasher::~Hasher() = default;

void Hasher::Update(std::string_view bytes) {
    if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error(kUpdateFailedText);
    }
}

std::vector<std::uint8_t> Hasher::Finish() {
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) != 1) {
        throw std::runtime_error(kFinalFailedText);
    }
    digest.resize(length);
    return digest;
}

}  // namespace platform
