#pragma once

#include <memory>
#include <string>

#include "platform/ZipArchive.h"

namespace platform::zlib {

// The archive `path` opened with the project's reader on zlib's inflate: its central directory
// is read when it is opened, each entry when it is asked for. Null as ZipArchive::Open.
std::unique_ptr<ZipArchive> OpenZipArchive(const std::wstring& path);

}  // namespace platform::zlib
