#include "platform/zlib/ReadOnlyFile.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/win32/UniqueHandle.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/TextCodec.h"
#endif

namespace platform::zlib {
namespace {

// One system read takes at most this much; larger reads are made of several.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

#ifdef _WIN32

class Win32ReadOnlyFile : public ReadOnlyFile {
public:
    Win32ReadOnlyFile(win32::UniqueHandle file, std::uint64_t size)
        : file_(std::move(file)), size_(size) {}

    std::uint64_t GetSize() const override { return size_; }

    bool ReadAt(std::uint64_t offset, void* data, std::size_t size) const override {
        char* bytes = static_cast<char*>(data);
        while (size > 0) {
            // The offset goes with each read, so no file position is shared between reads.
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(offset);
            position.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD read = 0;
            if (!::ReadFile(file_.get(), bytes, static_cast<DWORD>(std::min(size, kLargestRead)),
                            &read, &position) ||
                read == 0) {
                return false;
            }
            bytes += read;
            offset += read;
            size -= read;
        }
        return true;
    }

private:
    win32::UniqueHandle file_;
    std::uint64_t size_;
};

#else

class PosixReadOnlyFile : public ReadOnlyFile {
public:
    PosixReadOnlyFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    ~PosixReadOnlyFile() override { ::close(descriptor_); }
    PosixReadOnlyFile(const PosixReadOnlyFile&) = delete;
    PosixReadOnlyFile& operator=(const PosixReadOnlyFile&) = delete;

    std::uint64_t GetSize() const override { return size_; }

    bool ReadAt(std::uint64_t offset, void* data, std::size_t size) const override {
        char* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t read = ::pread(descriptor_, bytes, std::min(size, kLargestRead),
                                         static_cast<off_t>(offset));
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) return false;
            bytes += read;
            offset += static_cast<std::uint64_t>(read);
            size -= static_cast<std::size_t>(read);
        }
        return true;
    }

private:
    int descriptor_;
    std::uint64_t size_;
};

#endif

}  // namespace

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const std::wstring& path) {
#ifdef _WIN32
    // Shared for writing as well, as the C library opens files: a program that still has the
    // download open does not make it unreadable here.
    win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (file.get() == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file.get(), &size)) {
        return nullptr;
    }
    return std::make_unique<Win32ReadOnlyFile>(std::move(file),
                                               static_cast<std::uint64_t>(size.QuadPart));
#else
    const int descriptor = ::open(EncodeUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<PosixReadOnlyFile>(descriptor,
                                               static_cast<std::uint64_t>(status.st_size));
#endif
}

}  // namespace platform::zlib
