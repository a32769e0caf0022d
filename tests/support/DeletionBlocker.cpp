#include "support/DeletionBlocker.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testing_support {

#ifdef _WIN32

DeletionBlocker::DeletionBlocker(const std::filesystem::path& file) : path_(file) {
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    blocking_ = handle != INVALID_HANDLE_VALUE;
    if (blocking_) handle_ = handle;
}

DeletionBlocker::~DeletionBlocker() {
    if (blocking_) ::CloseHandle(handle_);
}

#else

namespace {

bool SetFolderLocked(const std::filesystem::path& folder, bool locked) {
    if (::geteuid() != 0) return ::chmod(folder.c_str(), locked ? 0500 : 0700) == 0;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int flags = 0;
    bool set = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        set = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return set;
}

}  // namespace

DeletionBlocker::DeletionBlocker(const std::filesystem::path& file)
    : path_(file.parent_path()), blocking_(SetFolderLocked(path_, true)) {}

DeletionBlocker::~DeletionBlocker() {
    if (blocking_) SetFolderLocked(path_, false);
}

#endif

}  // namespace testing_support
