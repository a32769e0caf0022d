#include "platform/ZipArchive.h"
#include "platform/zlib/ZlibZipArchive.h"

namespace platform {

// The build unpacks with the project's reader (see TARNWICK_ZIP_READER).
std::unique_ptr<ZipArchive> ZipArchive::Open(const std::wstring& path) {
    return zlib::OpenZipArchive(path);
}

}  // namespace platform
