#include "platform/zlib/ZipDirectory.h"

#include <algorithm>
#include <string_view>

#include "platform/zlib/LittleEndian.h"
#include "platform/zlib/ZipEntryName.h"
#include "platform/zlib/ZipExtraFields.h"

namespace platform::zlib {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
// ZIP64 adds an end record of its own, and a locator of it just before the classic one.
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kCentralRecordSize = 46;
// A size or offset of this value says the real one is in the record's ZIP64 field.
constexpr std::uint32_t kInZip64Field = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Field = 0x0001;
// Far more than the directory of any installer. A larger one is refused rather than held in
// memory, which a 32-bit program may not have.
constexpr std::uint64_t kLargestDirectory = 16 * 1024 * 1024;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Where the central directory is, as an end record gives it.
struct DirectoryPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    // The directory ends before the end record it was found through.
    std::uint64_t limit = 0;
    // Writers that avoid ZIP64 record the number of entries modulo 65536.
    bool countModulo = false;
};

// The place the classic end record `record`, found at `recordOffset`, gives.
std::optional<DirectoryPlace> ClassicPlace(const unsigned char* record,
                                           std::uint64_t recordOffset) {
    // The number of this disk and of the disk where the directory starts.
    if (ReadLe16(record + 4) != 0 || ReadLe16(record + 6) != 0) return std::nullopt;
    const std::uint16_t count = ReadLe16(record + 10);
    if (ReadLe16(record + 8) != count) return std::nullopt;
    return DirectoryPlace{ReadLe32(record + 16), ReadLe32(record + 12), count, recordOffset, true};
}

// The place the ZIP64 end record gives, which the locator at `locatorOffset` points to.
std::optional<DirectoryPlace> Zip64Place(const ReadOnlyFile& file, std::uint64_t locatorOffset) {
    unsigned char locator[kZip64LocatorSize];
    if (!file.ReadAt(locatorOffset, locator, sizeof locator)) return std::nullopt;
    const std::uint64_t recordOffset = ReadLe64(locator + 8);
    // The disk of the ZIP64 end record, which must lie before its locator.
    if (ReadLe32(locator + 4) != 0 || recordOffset > locatorOffset - kZip64EndRecordSize) {
        return std::nullopt;
    }
    unsigned char record[kZip64EndRecordSize];
    if (!file.ReadAt(recordOffset, record, sizeof record) ||
        ReadLe32(record) != kZip64EndSignature || ReadLe32(record + 16) != 0 ||
        ReadLe32(record + 20) != 0) {
        return std::nullopt;
    }
    const std::uint64_t count = ReadLe64(record + 32);
    if (ReadLe64(record + 24) != count) return std::nullopt;
    return DirectoryPlace{ReadLe64(record + 48), ReadLe64(record + 40), count, recordOffset, false};
}

// Takes the values of `entry` that its record leaves to its ZIP64 field from that field, in
// the order they come there. False when the field lacks one of them.
bool TakeZip64Values(std::string_view extra, ZipDirectoryEntry& entry) {
    std::optional<std::string_view> field = FindExtraField(extra, kZip64Field);
    if (!field) return false;
    for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.localHeaderOffset}) {
        if (*value != kInZip64Field) continue;
        if (field->size() < 8) return false;
        *value = ReadLe64(Bytes(*field));
        field->remove_prefix(8);
    }
    return true;
}

// The records of the central directory `directory`.
std::optional<std::vector<ZipDirectoryEntry>> ReadEntries(std::string_view directory,
                                                          const DirectoryPlace& place) {
    std::vector<ZipDirectoryEntry> entries;
    while (!directory.empty()) {
        if (directory.size() < kCentralRecordSize) return std::nullopt;
        const unsigned char* record = Bytes(directory);
        if (ReadLe32(record) != kCentralSignature) return std::nullopt;
        const std::size_t nameLength = ReadLe16(record + 28);
        const std::size_t extraLength = ReadLe16(record + 30);
        const std::size_t recordSize =
            kCentralRecordSize + nameLength + extraLength + ReadLe16(record + 32);
        if (directory.size() < recordSize) return std::nullopt;
        const std::string_view extra =
            directory.substr(kCentralRecordSize + nameLength, extraLength);
        if (!AreWellFormedExtraFields(extra)) return std::nullopt;

        ZipDirectoryEntry entry;
        entry.flags = ReadLe16(record + 8);
        entry.method = ReadLe16(record + 10);
        entry.crc = ReadLe32(record + 16);
        entry.compressedSize = ReadLe32(record + 20);
        entry.size = ReadLe32(record + 24);
        entry.localHeaderOffset = ReadLe32(record + 42);
        if ((entry.compressedSize == kInZip64Field || entry.size == kInZip64Field ||
             entry.localHeaderOffset == kInZip64Field) &&
            !TakeZip64Values(extra, entry)) {
            return std::nullopt;
        }
        std::optional<std::string> name =
            DecodeEntryName(directory.substr(kCentralRecordSize, nameLength),
                            (entry.flags & kUtf8NameFlag) != 0, extra);
        if (!name) return std::nullopt;
        entry.name = std::move(*name);
        entries.push_back(std::move(entry));
        directory.remove_prefix(recordSize);
    }
    const std::uint64_t count = place.countModulo ? entries.size() % 0x10000 : entries.size();
    if (count != place.count) return std::nullopt;
    return entries;
}

// The entries of the directory that the end record `record`, found at `recordOffset`, leads to.
std::optional<std::vector<ZipDirectoryEntry>> ReadDirectory(const ReadOnlyFile& file,
                                                            const unsigned char* record,
                                                            std::uint64_t recordOffset) {
    const std::uint16_t commentLength = ReadLe16(record + 20);
    if (commentLength > file.GetSize() - recordOffset - kEndRecordSize) return std::nullopt;
    bool zip64 = false;
    if (recordOffset >= kZip64LocatorSize) {
        unsigned char signature[4];
        if (!file.ReadAt(recordOffset - kZip64LocatorSize, signature, sizeof signature)) {
            return std::nullopt;
        }
        zip64 = ReadLe32(signature) == kZip64LocatorSignature &&
                recordOffset >= kZip64LocatorSize + kZip64EndRecordSize;
    }
    const std::optional<DirectoryPlace> place =
        zip64 ? Zip64Place(file, recordOffset - kZip64LocatorSize)
              : ClassicPlace(record, recordOffset);
    if (!place || place->size > kLargestDirectory || place->size > place->limit ||
        place->offset > place->limit - place->size) {
        return std::nullopt;
    }
    std::string directory(static_cast<std::size_t>(place->size), '\0');
    if (!file.ReadAt(place->offset, directory.data(), directory.size())) return std::nullopt;
    return ReadEntries(directory, *place);
}

}  // namespace

std::optional<std::vector<ZipDirectoryEntry>> ReadZipDirectory(const ReadOnlyFile& file) {
    const std::uint64_t fileSize = file.GetSize();
    if (fileSize < kEndRecordSize) return std::nullopt;
    // The end record closes the file, followed only by the archive's comment.
    const auto tailSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(fileSize, kEndRecordSize + kLongestComment));
    const std::uint64_t tailOffset = fileSize - tailSize;
    std::string tail(tailSize, '\0');
    if (!file.ReadAt(tailOffset, tail.data(), tail.size())) return std::nullopt;
    // The comment may hold anything, a signature too: the candidates are tried from the end
    // until one leads to a directory that reads.
    for (std::size_t at = tailSize - kEndRecordSize + 1; at-- > 0;) {
        const unsigned char* record = Bytes(tail) + at;
        if (ReadLe32(record) != kEndSignature) continue;
        if (auto entries = ReadDirectory(file, record, tailOffset + at)) return entries;
    }
    return std::nullopt;
}

}  // namespace platform::zlib
