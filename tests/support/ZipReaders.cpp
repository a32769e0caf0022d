#include "support/ZipReaders.h"

#include <string_view>

#include "platform/zlib/ZlibZipArchive.h"

namespace testing_support {

std::vector<ZipReader> ZipReaders() {
    std::vector<ZipReader> readers{{TARNWICK_ZIP_READER_NAME, &platform::ZipArchive::Open}};
    if (std::string_view(TARNWICK_ZIP_READER_NAME) != "zlib") {
        readers.push_back({"zlib", &platform::zlib::OpenZipArchive});
    }
    return readers;
}

}  // namespace testing_support
