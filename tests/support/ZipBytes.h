#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ZIP archives written byte by byte, so that a test can set or damage each field on its own.
// The tests share no code with the readers.
namespace testing_support {

// CRC-32 as ZIP sums it.
std::uint32_t Crc32(std::string_view bytes);

// Little-endian fields: appended to `out`, replaced at `at`, read at `at`.
void Put16(std::string& out, std::uint32_t value);
void Put32(std::string& out, std::uint32_t value);
void Put64(std::string& out, std::uint64_t value);
void Set16(std::string& bytes, std::size_t at, std::uint32_t value);
void Set32(std::string& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Get32(const std::string& bytes, std::size_t at);

// An extra field: its id, its length and its bytes.
std::string ExtraField(std::uint16_t id, std::string_view data);

// `content` as a deflate stream of stored blocks, which every inflater reads.
std::string DeflateInStoredBlocks(std::string_view content);

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
inline constexpr std::uint16_t kUtf8Name = 0x0800;
inline constexpr std::uint16_t kDataDescriptor = 0x0008;

// One entry of a test archive: its name as stored, its unpacked content (which gives its CRC-32
// and size) and, for a deflated entry, its bytes as stored.
struct Member {
    std::string name;
    std::string content;
    std::uint16_t method = kStored;
    std::string deflated;
    std::uint16_t flags = 0;
    std::string extra;
};

Member Stored(std::string name, std::string content);
Member Deflated(std::string name, std::string content, std::string deflated);

// An archive and where its parts start in it.
struct Archive {
    std::string bytes;
    std::vector<std::size_t> localHeaders;
    std::vector<std::size_t> data;
    std::vector<std::size_t> centralRecords;
    std::size_t endRecord = 0;
};

// Offsets of fields in a central directory record and in the end record.
inline constexpr std::size_t kCentralFlags = 8;
inline constexpr std::size_t kCentralMethod = 10;
inline constexpr std::size_t kCentralCrc = 16;
inline constexpr std::size_t kCentralCompressedSize = 20;
inline constexpr std::size_t kCentralSize = 24;
inline constexpr std::size_t kCentralNameLength = 28;
inline constexpr std::size_t kCentralLocalOffset = 42;
inline constexpr std::size_t kLocalNameLength = 26;
inline constexpr std::size_t kEndThisDisk = 4;
inline constexpr std::size_t kEndDirectoryDisk = 6;
inline constexpr std::size_t kEndEntriesHere = 8;
inline constexpr std::size_t kEndEntries = 10;
inline constexpr std::size_t kEndDirectorySize = 12;
inline constexpr std::size_t kEndDirectoryOffset = 16;
inline constexpr std::size_t kEndCommentLength = 20;

// The archive of `members`, after `prefix` (as a self-extracting program has its archive
// behind its code, the offsets counting from the start of the file) and with `comment`.
Archive Build(const std::vector<Member>& members, std::string_view comment = {},
              std::string_view prefix = {});

}  // namespace testing_support
