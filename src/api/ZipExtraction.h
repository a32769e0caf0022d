#pragma once

#include <cstdint>
#include <string>

namespace platform {
class ZipArchive;
}

// An archive of more entries than this is not unpacked.
inline constexpr std::uint64_t kMaxZipEntries = 65535;

// Unpacks the ZIP archive `archivePath` into the existing folder `destination`: the archive's
// top level becomes the folder's top level, files already there are replaced silently. Returns
// true when every entry was unpacked. An archive that cannot be opened or holds no entry gives
// false.
bool ExtractZip(const std::wstring& archivePath, const std::wstring& destination);

// The same for an archive already open, with whichever reader opened it.
//
// Nothing is written, and the archive counts as not unpacked, when one entry's name is refused
// (see ToZipEntryPath), when it holds more than kMaxZipEntries entries, or when the sizes its
// directory records add up to more than the free space of the destination's volume (or that
// cannot be measured). An entry whose bytes come out longer or shorter than its recorded size
// is refused as damaged. Each file is written under a temporary name and gets its own name only
// once it is complete; when the unpacking stops, the files and folders it made are removed
// again, so a damaged or truncated archive never leaves a folder that looks unpacked.
bool ExtractZipArchive(const platform::ZipArchive& archive, const std::wstring& destination);
