#include "support/Links.h"

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#endif

namespace testing_support {

#ifdef _WIN32
namespace {

// Lets an account without the right to make symbolic links make them where the system
// allows it (developer mode).
constexpr DWORD kAllowUnprivilegedCreate = 0x2;

// The head of the mount-point record FSCTL_SET_REPARSE_POINT takes; the two names follow it,
// each ending in a NUL.
struct MountPointHead {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
};

bool MakeJunction(const std::filesystem::path& target, const std::filesystem::path& link) {
    if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
    const std::wstring substitute = L"\\??\\" + std::filesystem::absolute(target).wstring();
    const std::wstring print = target.wstring();
    const std::size_t namesSize = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<std::byte> record(sizeof(MountPointHead) + namesSize);
    MountPointHead head{};
    head.tag = IO_REPARSE_TAG_MOUNT_POINT;
    head.dataLength = static_cast<WORD>(record.size() - 8);
    head.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    head.printOffset = static_cast<WORD>(head.substituteLength + sizeof(wchar_t));
    head.printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
    std::memcpy(record.data(), &head, sizeof(head));
    std::memcpy(record.data() + sizeof(head), substitute.c_str(),
                (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(record.data() + sizeof(head) + head.printOffset, print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));

    const HANDLE folder =
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    bool made = false;
    if (folder != INVALID_HANDLE_VALUE) {
        DWORD returned = 0;
        made = ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, record.data(),
                                 static_cast<DWORD>(record.size()), nullptr, 0, &returned,
                                 nullptr) != FALSE;
        ::CloseHandle(folder);
    }
    if (!made) ::RemoveDirectoryW(link.c_str());
    return made;
}

bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                      DWORD flags) {
    // Some systems report success and make nothing: only a link that is there counts.
    return (::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags | kAllowUnprivilegedCreate) ||
            ::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) &&
           IsLink(link);
}

}  // namespace

bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    return MakeJunction(target, link) ||
           MakeSymbolicLink(target, link, SYMBOLIC_LINK_FLAG_DIRECTORY);
}

bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    return MakeSymbolicLink(target, link, 0);
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

#else

bool MakeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

bool MakeFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

bool IsLink(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_symlink(path, error);
}

#endif

}  // namespace testing_support
