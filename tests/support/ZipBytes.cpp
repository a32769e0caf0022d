#include "support/ZipBytes.h"

#include <algorithm>

namespace testing_support {

// Bit by bit, as the format describes it.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, std::uint64_t value) {
    Put32(out, static_cast<std::uint32_t>(value));
    Put32(out, static_cast<std::uint32_t>(value >> 32));
}

void Set16(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    Put16(field, value);
    bytes.replace(at, 2, field);
}

void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    Put32(field, value);
    bytes.replace(at, 4, field);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string ExtraField(std::uint16_t id, std::string_view data) {
    std::string field;
    Put16(field, id);
    Put16(field, static_cast<std::uint32_t>(data.size()));
    field += data;
    return field;
}

std::string DeflateInStoredBlocks(std::string_view content) {
    std::string stream;
    do {
        const std::size_t size = std::min<std::size_t>(content.size(), 0xFFFF);
        stream += static_cast<char>(size == content.size() ? 1 : 0);  // the last block or not
        Put16(stream, static_cast<std::uint32_t>(size));
        Put16(stream, static_cast<std::uint32_t>(~size & 0xFFFF));
        stream += content.substr(0, size);
        content.remove_prefix(size);
    } while (!content.empty());
    return stream;
}

Member Stored(std::string name, std::string content) {
    Member member;
    member.name = std::move(name);
    member.content = std::move(content);
    return member;
}

Member Deflated(std::string name, std::string content, std::string deflated) {
    Member member = Stored(std::move(name), std::move(content));
    member.method = kDeflated;
    member.deflated = std::move(deflated);
    return member;
}

Archive Build(const std::vector<Member>& members, std::string_view comment,
              std::string_view prefix) {
    Archive archive;
    std::string& out = archive.bytes;
    out += prefix;
    for (const Member& member : members) {
        const std::string& stored = member.method == kStored ? member.content : member.deflated;
        const bool descriptor = (member.flags & kDataDescriptor) != 0;
        archive.localHeaders.push_back(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, member.flags);
        Put16(out, member.method);
        Put32(out, 0x00210000);  // 1 January 1980, midnight
        // With a data descriptor, the local header leaves the sums to the record after the data.
        Put32(out, descriptor ? 0 : Crc32(member.content));
        Put32(out, descriptor ? 0 : static_cast<std::uint32_t>(stored.size()));
        Put32(out, descriptor ? 0 : static_cast<std::uint32_t>(member.content.size()));
        Put16(out, static_cast<std::uint32_t>(member.name.size()));
        Put16(out, 0);
        out += member.name;
        archive.data.push_back(out.size());
        out += stored;
        if (descriptor) {
            Put32(out, 0x08074b50);
            Put32(out, Crc32(member.content));
            Put32(out, static_cast<std::uint32_t>(stored.size()));
            Put32(out, static_cast<std::uint32_t>(member.content.size()));
        }
    }
    const std::size_t directory = out.size();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        const std::string& stored = member.method == kStored ? member.content : member.deflated;
        archive.centralRecords.push_back(out.size());
        Put32(out, 0x02014b50);
        Put16(out, 20);
        Put16(out, 20);
        Put16(out, member.flags);
        Put16(out, member.method);
        Put32(out, 0x00210000);
        Put32(out, Crc32(member.content));
        Put32(out, static_cast<std::uint32_t>(stored.size()));
        Put32(out, static_cast<std::uint32_t>(member.content.size()));
        Put16(out, static_cast<std::uint32_t>(member.name.size()));
        Put16(out, static_cast<std::uint32_t>(member.extra.size()));
        Put16(out, 0);  // comment
        Put16(out, 0);  // disk
        Put16(out, 0);  // internal attributes
        Put32(out, 0);  // external attributes
        Put32(out, static_cast<std::uint32_t>(archive.localHeaders[i]));
        out += member.name;
        out += member.extra;
    }
    archive.endRecord = out.size();
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(members.size()));
    Put16(out, static_cast<std::uint32_t>(members.size()));
    Put32(out, static_cast<std::uint32_t>(archive.endRecord - directory));
    Put32(out, static_cast<std::uint32_t>(directory));
    Put16(out, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return archive;
}

}  // namespace testing_support
