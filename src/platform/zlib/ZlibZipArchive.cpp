#include "platform/zlib/ZlibZipArchive.h"

#include <vector>

#include "platform/zlib/ReadOnlyFile.h"
#include "platform/zlib/ZipDirectory.h"
#include "platform/zlib/ZipEntryData.h"

namespace platform::zlib {
namespace {

class ZlibZipArchive : public ZipArchive {
public:
    ZlibZipArchive(std::unique_ptr<ReadOnlyFile> file, std::vector<ZipDirectoryEntry> entries)
        : file_(std::move(file)), entries_(std::move(entries)) {}

    std::uint64_t GetEntryCount() const override { return entries_.size(); }

    std::optional<std::string> GetEntryName(std::uint64_t index) const override {
        if (index >= entries_.size()) return std::nullopt;
        return entries_[index].name;
    }

    std::optional<std::uint64_t> GetEntrySize(std::uint64_t index) const override {
        if (index >= entries_.size()) return std::nullopt;
        return entries_[index].size;
    }

    bool ReadEntry(std::uint64_t index,
                   const std::function<bool(const char*, std::size_t)>& sink) const override {
        return index < entries_.size() && ReadZipEntry(*file_, entries_[index], sink);
    }

private:
    std::unique_ptr<ReadOnlyFile> file_;
    std::vector<ZipDirectoryEntry> entries_;
};

}  // namespace

std::unique_ptr<ZipArchive> OpenZipArchive(const std::wstring& path) {
    std::unique_ptr<ReadOnlyFile> file = ReadOnlyFile::Open(path);
    if (!file) return nullptr;
    std::optional<std::vector<ZipDirectoryEntry>> entries = ReadZipDirectory(*file);
    if (!entries) return nullptr;
    return std::make_unique<ZlibZipArchive>(std::move(file), std::move(*entries));
}

}  // namespace platform::zlib
