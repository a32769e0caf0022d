#pragma once

#include <cstddef>
#include <memory>

#include "api/Sha256Checksum.h"
#include "platform/Digest.h"

// Follows the bytes of a download as they are written and tells at the end whether they are the
// file the configuration named. The digest grows chunk by chunk, so no file is ever held in
// memory or read a second time. Without a checksum it does nothing and takes every file.
class ChecksumCheck {
public:
    ChecksumCheck() = default;
    // Throws TransferFailure when the platform's hash service cannot be had.
    explicit ChecksumCheck(const Sha256Checksum& expected);

    // Throws TransferFailure when the hash service fails.
    void Add(const void* data, std::size_t size);
    // Throws TransferFailure when the bytes given are not the expected file, or cannot be told
    // to be; an unusable checksum never passes.
    void Verify();

private:
    Sha256Checksum expected_;
    std::unique_ptr<platform::Hasher> hasher_;
};
