#pragma once

#include <cstddef>
#include <functional>

#include "platform/zlib/ReadOnlyFile.h"
#include "platform/zlib/ZipDirectory.h"

namespace platform::zlib {

// Passes the unpacked bytes of `entry`, an entry of the archive in `file`, to `sink` in order.
// Entries are stored or deflated; an encrypted entry or another method is refused. False when
// the bytes cannot be read in full, when their size or CRC-32 differ from what the directory
// records, or when `sink` returns false.
bool ReadZipEntry(const ReadOnlyFile& file, const ZipDirectoryEntry& entry,
                  const std::function<bool(const char*, std::size_t)>& sink);

}  // namespace platform::zlib
