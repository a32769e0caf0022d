#include "platform/zlib/ZipEntryData.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/zlib/LittleEndian.h"

namespace platform::zlib {
namespace {

using Sink = std::function<bool(const char*, std::size_t)>;

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kChunkSize = 64 * 1024;

// Where the entry's bytes start: after its local header, whose name and extra fields need not
// be as long as the central directory's. Nothing when no local header is there or the bytes
// run past the end of the file.
std::optional<std::uint64_t> DataOffset(const ReadOnlyFile& file, const ZipDirectoryEntry& entry) {
    unsigned char header[kLocalHeaderSize];
    if (!file.ReadAt(entry.localHeaderOffset, header, sizeof header) ||
        ReadLe32(header) != kLocalSignature) {
        return std::nullopt;
    }
    const std::uint64_t offset =
        entry.localHeaderOffset + kLocalHeaderSize + ReadLe16(header + 26) + ReadLe16(header + 28);
    if (offset > file.GetSize() || entry.compressedSize > file.GetSize() - offset) {
        return std::nullopt;
    }
    return offset;
}

// Hands the unpacked bytes on to the sink, counting them and summing their CRC-32 on the way.
class CheckedSink {
public:
    CheckedSink(const ZipDirectoryEntry& entry, const Sink& sink)
        : sink_(sink), remaining_(entry.size), expectedCrc_(entry.crc) {}

    bool Pass(const unsigned char* data, std::size_t size) {
        // More bytes than the directory records: the entry is damaged, and no more is written.
        if (size > remaining_) return false;
        remaining_ -= size;
        crc_ = crc32(crc_, data, static_cast<uInt>(size));
        return sink_(reinterpret_cast<const char*>(data), size);
    }

    bool IsComplete() const { return remaining_ == 0 && crc_ == expectedCrc_; }

private:
    const Sink& sink_;
    std::uint64_t remaining_;
    std::uint32_t expectedCrc_;
    uLong crc_ = crc32(0, nullptr, 0);
};

// At most `length` bytes in one read, and no more than a chunk.
std::size_t Portion(std::uint64_t length) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunkSize));
}

bool ReadStored(const ReadOnlyFile& file, std::uint64_t offset, std::uint64_t length,
                CheckedSink& sink) {
    std::vector<unsigned char> buffer(Portion(length));
    while (length > 0) {
        const std::size_t portion = Portion(length);
        if (!file.ReadAt(offset, buffer.data(), portion) || !sink.Pass(buffer.data(), portion)) {
            return false;
        }
        offset += portion;
        length -= portion;
    }
    return true;
}

// Ends the inflater however the reading ends.
struct InflaterEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

bool ReadDeflated(const ReadOnlyFile& file, std::uint64_t offset, std::uint64_t length,
                  CheckedSink& sink) {
    z_stream stream{};
    // Negative window bits: a bare deflate stream, without zlib's header and checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    const std::unique_ptr<z_stream, InflaterEnd> inflater(&stream);
    std::vector<unsigned char> input(Portion(length));
    std::vector<unsigned char> output(kChunkSize);
    for (;;) {
        if (stream.avail_in == 0 && length > 0) {
            const std::size_t portion = Portion(length);
            if (!file.ReadAt(offset, input.data(), portion)) return false;
            offset += portion;
            length -= portion;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(portion);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Damaged data, or the entry's bytes end before the stream does (no progress).
        if (status != Z_OK && status != Z_STREAM_END) return false;
        const std::size_t produced = output.size() - stream.avail_out;
        if (produced > 0 && !sink.Pass(output.data(), produced)) return false;
        // Bytes of the entry after the end of the stream are left unread.
        if (status == Z_STREAM_END) return true;
    }
}

}  // namespace

bool ReadZipEntry(const ReadOnlyFile& file, const ZipDirectoryEntry& entry, const Sink& sink) {
    // No password is ever given, so an encrypted entry cannot be read.
    if ((entry.flags & kEncryptedFlag) != 0) return false;
    if (entry.method != kStored && entry.method != kDeflated) return false;
    const std::optional<std::uint64_t> offset = DataOffset(file, entry);
    if (!offset) return false;
    CheckedSink checked(entry, sink);
    // An entry without bytes is empty, whatever its method says.
    const bool read =
        entry.compressedSize == 0 ||
        (entry.method == kStored ? ReadStored(file, *offset, entry.compressedSize, checked)
                                 : ReadDeflated(file, *offset, entry.compressedSize, checked));
    return read && checked.IsComplete();
}

}  // namespace platform::zlib
