#include <vector>

#include "platform/ZipArchive.h"
#include "platform/zlib/ReadOnlyFile.h"
#include "platform/zlib/ZipDirectory.h"
#include "platform/zlib/ZipEntryData.h"

namespace platform {
namespace {

// A read-only archive on zlib's inflate: its central directory is read once when it is opened,
// each entry when it is asked for.
class ZlibZipArchive : public ZipArchive {
public:
    ZlibZipArchive(std::unique_ptr<zlib::ReadOnlyFile> file,
                   std::vector<zlib::ZipDirectoryEntry> entries)
        : file_(std::move(file)), entries_(std::move(entries)) {}

    std::uint64_t GetEntryCount() const override { return entries_.size(); }

    std::optional<std::string> GetEntryName(std::uint64_t index) const override {
        if (index >= entries_.size()) return std::nullopt;
        return entries_[index].name;
    }

    bool ReadEntry(std::uint64_t index,
                   const std::function<bool(const char*, std::size_t)>& sink) const override {
        return index < entries_.size() && zlib::ReadZipEntry(*file_, entries_[index], sink);
    }

private:
    std::unique_ptr<zlib::ReadOnlyFile> file_;
    std::vector<zlib::ZipDirectoryEntry> entries_;
};

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::wstring& path) {
    std::unique_ptr<zlib::ReadOnlyFile> file = zlib::ReadOnlyFile::Open(path);
    if (!file) return nullptr;
    std::optional<std::vector<zlib::ZipDirectoryEntry>> entries = zlib::ReadZipDirectory(*file);
    if (!entries) return nullptr;
    return std::make_unique<ZlibZipArchive>(std::move(file), std::move(*entries));
}

}  // namespace platform
