#include <algorithm>
#include <stdexcept>

#include "platform/Digest.h"
#include "platform/win32/Win32Api.h"

#include <wincrypt.h>

namespace platform {
namespace {

const char* const kAcquireContextFailedText = "CryptAcquireContext failed";
const char* const kCreateHashFailedText = "CryptCreateHash failed";
const char* const kHashDataFailedText = "CryptHashData failed";
const char* const kGetHashParamFailedText = "CryptGetHashParam failed";

// The most CryptHashData takes in one call: its length is a DWORD.
constexpr std::size_t kMaxPiece = 0x7FFFFFFF;

// The AES provider type offers SHA-256 as well as MD5, so one provider serves both.
class CryptContext {
public:
    CryptContext() {
        if (!::CryptAcquireContextW(&handle_, nullptr, nullptr, PROV_RSA_AES,
                                    CRYPT_VERIFYCONTEXT)) {
            throw std::runtime_error(kAcquireContextFailedText);
        }
    }
    ~CryptContext() { ::CryptReleaseContext(handle_, 0); }
    CryptContext(const CryptContext&) = delete;
    CryptContext& operator=(const CryptContext&) = delete;
    HCRYPTPROV Get() const { return handle_; }

private:
    HCRYPTPROV handle_ = 0;
};

class CryptHash {
public:
    CryptHash(const CryptContext& context, ALG_ID algorithm) {
        if (!::CryptCreateHash(context.Get(), algorithm, 0, 0, &handle_)) {
            throw std::runtime_error(kCreateHashFailedText);
        }
    }
    ~CryptHash() { ::CryptDestroyHash(handle_); }
    CryptHash(const CryptHash&) = delete;
    CryptHash& operator=(const CryptHash&) = delete;
    HCRYPTHASH Get() const { return handle_; }

private:
    HCRYPTHASH handle_ = 0;
};

}  // namespace

// The hash goes before the provider it was made with: members end in reverse order.
struct Hasher::State {
    explicit State(HashAlgorithm algorithm)
        : size(algorithm == HashAlgorithm::Md5 ? 16 : 32),
          hash(context, algorithm == HashAlgorithm::Md5 ? CALG_MD5 : CALG_SHA_256) {}

    DWORD size;
    CryptContext context;
    CryptHash hash;
};

Hasher::Hasher(HashAlgorithm algorithm) : state_(std::make_unique<State>(algorithm)) {}

Hasher::~Hasher() = default;

void Hasher::Update(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), kMaxPiece);
        if (!::CryptHashData(state_->hash.Get(), reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(piece), 0)) {
            throw std::runtime_error(kHashDataFailedText);
        }
        bytes.remove_prefix(piece);
    }
}

std::vector<std::uint8_t> Hasher::Finish() {
    std::vector<std::uint8_t> digest(state_->size);
    DWORD length = state_->size;
    if (!::CryptGetHashParam(state_->hash.Get(), HP_HASHVAL, digest.data(), &length, 0)) {
        throw std::runtime_error(kGetHashParamFailedText);
    }
    digest.resize(length);
    return digest;
}

}  // namespace platform
