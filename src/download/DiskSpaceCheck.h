#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/System.h"

// Throws TransferFailure when a body of `contentLength` bytes would not fit in what the user may
// still write on the volume of `targetPath`'s folder, before a byte of it is read: a download
// that cannot complete fails at once instead of filling the disk first. Nothing is refused when
// the length is unknown or the space cannot be measured; a write that fails then says so.
void CheckDiskSpace(const platform::System& system, const std::wstring& targetPath,
                    std::optional<std::uint32_t> contentLength);
