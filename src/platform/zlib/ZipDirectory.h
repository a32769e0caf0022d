#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/zlib/ReadOnlyFile.h"

namespace platform::zlib {

// General purpose flags of an entry.
inline constexpr std::uint16_t kEncryptedFlag = 0x0001;
inline constexpr std::uint16_t kUtf8NameFlag = 0x0800;

// Compression methods.
inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;

// One entry as the archive's central directory records it.
struct ZipDirectoryEntry {
    // UTF-8, as DecodeEntryName gives it.
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    // CRC-32 and size of the unpacked bytes.
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    // Where the entry's local header starts in the file.
    std::uint64_t localHeaderOffset = 0;
};

// The entries of the ZIP archive in `file`, in the order of its central directory, ZIP64 or
// not. Nothing when the file holds no archive this reader can read: no end record, a directory
// that does not add up or runs past its end record, or an archive split over several disks.
std::optional<std::vector<ZipDirectoryEntry>> ReadZipDirectory(const ReadOnlyFile& file);

}  // namespace platform::zlib
