// The project's ZIP reader over an archive in memory: its directory, every entry's name as the
// unpacking judges it, and every entry's bytes. Besides crashes and sanitizer reports it checks
// that no entry ever passes on more bytes than its directory records, and that an entry read
// in full passed on exactly that many.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "api/ZipEntryPath.h"
#include "platform/zlib/ReadOnlyFile.h"
#include "platform/zlib/ZipDirectory.h"
#include "platform/zlib/ZipEntryData.h"

namespace {

class MemoryFile : public platform::zlib::ReadOnlyFile {
public:
    explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t GetSize() const override { return bytes_.size(); }

    bool ReadAt(std::uint64_t offset, void* data, std::size_t size) const override {
        if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
        if (size > 0) std::memcpy(data, bytes_.data() + offset, size);
        return true;
    }

private:
    std::string_view bytes_;
};

// Entries read per input: enough for every case the fuzzer builds, and a bound on its time.
constexpr std::size_t kEntriesRead = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryFile file(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<std::vector<platform::zlib::ZipDirectoryEntry>> entries =
        platform::zlib::ReadZipDirectory(file);
    if (!entries) return 0;
    for (std::size_t i = 0; i < std::min(entries->size(), kEntriesRead); ++i) {
        const platform::zlib::ZipDirectoryEntry& entry = (*entries)[i];
        ToZipEntryPath(entry.name);
        std::uint64_t passed = 0;
        const bool read =
            platform::zlib::ReadZipEntry(file, entry, [&](const char*, std::size_t count) {
                passed += count;
                if (passed > entry.size) std::abort();
                return true;
            });
        if (read && passed != entry.size) std::abort();
    }
    return 0;
}
