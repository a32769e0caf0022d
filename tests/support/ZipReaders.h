#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ZipArchive.h"

namespace testing_support {

// A way to open ZIP archives, and its name for test output.
struct ZipReader {
    std::string name;
    std::unique_ptr<platform::ZipArchive> (*open)(const std::wstring& path);
};

// The readers this build has: the one it unpacks installers with, and the project's own reader
// on zlib where that is another one.
std::vector<ZipReader> ZipReaders();

// For test output: the reader's name.
inline void PrintTo(const ZipReader& reader, std::ostream* out) {
    *out << reader.name;
}

}  // namespace testing_support
