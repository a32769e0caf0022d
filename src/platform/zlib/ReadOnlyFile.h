#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::zlib {

// A file opened for reading at any offset, closed when the object goes. Reads do not move a
// shared position, so one object serves any number of readers in turn.
class ReadOnlyFile {
public:
    virtual ~ReadOnlyFile() = default;

    // Null when `path` cannot be opened for reading (it does not exist, or is a folder).
    static std::unique_ptr<ReadOnlyFile> Open(const std::wstring& path);

    // The file's size when it was opened.
    virtual std::uint64_t GetSize() const = 0;

    // Exactly `size` bytes from `offset` into `data`; false when the file ends before them or
    // cannot be read.
    virtual bool ReadAt(std::uint64_t offset, void* data, std::size_t size) const = 0;
};

}  // namespace platform::zlib
