#include "platform/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/TextCodec.h"

namespace platform::posix {
namespace {

// errno as it was right after the call that failed; later calls may change errno itself.
thread_local std::uint32_t lastError = 0;

bool Fail(int error) {
    lastError = static_cast<std::uint32_t>(error);
    return false;
}

bool FailWithErrno() {
    return Fail(errno);
}

// The characters Windows refuses in a file name, besides the separators.
bool IsRefusedInName(wchar_t c) {
    return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' ||
           c == L'*' || c == L'\\';
}

bool HasRefusedName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'/');
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (IsRefusedInName(path[i])) return true;
    }
    return false;
}

using Folder = std::unique_ptr<DIR, int (*)(DIR*)>;

// The names in an open folder other than "." and "..", read before anything in it changes.
// A folder that stops being readable halfway gives the names read so far: what is left in it
// then makes the folder's own removal fail.
std::vector<std::string> ReadNames(DIR* folder) {
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

void AddFailure(std::vector<TreeDeletionFailure>& failures, const std::wstring& path, int error) {
    failures.push_back({path, static_cast<std::uint32_t>(error)});
}

// Empties the folder open as `descriptor` (which this takes over) through that descriptor:
// every item is reached relative to it, so no path is looked up again on the way down.
void DeleteContents(int descriptor, const std::wstring& path,
                    std::vector<TreeDeletionFailure>& failures) {
    const Folder folder(::fdopendir(descriptor), ::closedir);
    if (!folder) {
        AddFailure(failures, path, errno);
        ::close(descriptor);
        return;
    }
    const int parent = ::dirfd(folder.get());
    for (const std::string& name : ReadNames(folder.get())) {
        // A name that is no UTF-8 is still deleted by its bytes; only its report lacks it.
        const std::wstring itemPath = path + L'/' + DecodeUtf8(name).value_or(std::wstring());
        // Opened as a folder only when it is one: a link fails here (ELOOP), whatever it
        // points to, and so does anything that is no folder (ENOTDIR).
        const int child =
            ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            DeleteContents(child, itemPath, failures);
            // A link put in the folder's place meanwhile fails here (ENOTDIR) and stays.
            if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) {
                AddFailure(failures, itemPath, errno);
            }
        } else if (errno == ELOOP || errno == ENOTDIR) {
            // A file, or a link removed as a link.
            if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) {
                AddFailure(failures, itemPath, errno);
            }
        } else if (errno != ENOENT) {
            // A folder that cannot be opened goes only when it is empty; when it is not, the
            // reason it could not be opened is the one to tell.
            const int openError = errno;
            if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) {
                AddFailure(failures, itemPath, errno == ENOTEMPTY ? openError : errno);
            }
        }
    }
}

class PosixWritableFile : public WritableFile {
public:
    explicit PosixWritableFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixWritableFile() override {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    PosixWritableFile(const PosixWritableFile&) = delete;
    PosixWritableFile& operator=(const PosixWritableFile&) = delete;

    bool Write(const void* data, std::size_t size) override {
        if (descriptor_ < 0) return Fail(EBADF);
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = ::write(descriptor_, bytes, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                return FailWithErrno();
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool Close() override {
        if (descriptor_ < 0) return Fail(EBADF);
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0 || FailWithErrno();
    }

private:
    int descriptor_;
};

}  // namespace

std::unique_ptr<WritableFile> PosixFiles::CreateFile(const std::wstring& path) const {
    if (path.find(L'\0') != std::wstring::npos || HasRefusedName(path)) {
        Fail(EINVAL);
        return nullptr;
    }
    // O_EXCL fails on any name that is there, a link too, dangling or not; O_NOFOLLOW says the
    // same once more for the last part of the path.
    const int descriptor = ::open(EncodeUtf8(path).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        FailWithErrno();
        return nullptr;
    }
    return std::make_unique<PosixWritableFile>(descriptor);
}

bool PosixFiles::GetFileSize(const std::wstring& path, std::uint64_t& size) const {
    const int descriptor = ::open(EncodeUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return FailWithErrno();
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!known) return Fail(error);
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::optional<std::string> PosixFiles::ReadFileStart(const std::wstring& path,
                                                     std::size_t count) const {
    const int descriptor = ::open(EncodeUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        FailWithErrno();
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t read = ::read(descriptor, bytes.data() + filled, count - filled);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            // A folder opens, and fails here (EISDIR).
            FailWithErrno();
            ::close(descriptor);
            return std::nullopt;
        }
        if (read == 0) break;
        filled += static_cast<std::size_t>(read);
    }
    ::close(descriptor);
    bytes.resize(filled);
    return bytes;
}

bool PosixFiles::CreateDirectory(const std::wstring& path) const {
    if (path.find(L'\0') != std::wstring::npos || HasRefusedName(path)) return Fail(EINVAL);
    return ::mkdir(EncodeUtf8(path).c_str(), 0777) == 0 || FailWithErrno();
}

bool PosixFiles::MoveFile(const std::wstring& from, const std::wstring& to) const {
    if (HasRefusedName(to)) return Fail(EINVAL);
    return std::rename(EncodeUtf8(from).c_str(), EncodeUtf8(to).c_str()) == 0 || FailWithErrno();
}

bool PosixFiles::DeleteFile(const std::wstring& path) const {
    return ::unlink(EncodeUtf8(path).c_str()) == 0 || FailWithErrno();
}

std::optional<std::vector<FolderEntry>> PosixFiles::ListFolder(const std::wstring& path) const {
    const Folder folder(::opendir(EncodeUtf8(path).c_str()), ::closedir);
    if (!folder) {
        FailWithErrno();
        return std::nullopt;
    }
    const int descriptor = ::dirfd(folder.get());
    std::vector<FolderEntry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // lstat: a link is reported as itself, never as what it points to.
        struct stat status {};
        if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back({DecodeUtf8(name).value_or(std::wstring()), S_ISDIR(status.st_mode),
                           S_ISLNK(status.st_mode)});
    }
    if (errno != 0) {
        FailWithErrno();
        return std::nullopt;
    }
    return entries;
}

bool PosixFiles::RemoveDirectory(const std::wstring& path) const {
    return ::rmdir(EncodeUtf8(path).c_str()) == 0 || FailWithErrno();
}

std::optional<TreeDeletion> PosixFiles::DeleteTree(const std::wstring& path) const {
    const std::string name = EncodeUtf8(path);
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        FailWithErrno();
        return std::nullopt;
    }
    TreeDeletion deletion;
    DeleteContents(descriptor, path, deletion.failures);
    // rmdir never follows a link in the last part of the path.
    deletion.removed = ::rmdir(name.c_str()) == 0 || FailWithErrno();
    return deletion;
}

bool PosixFiles::ScheduleDeleteAtRestart(const std::wstring&) const {
    // Linux keeps no list of files to delete at boot; its temporary folder is cleared by the
    // system's own rules.
    return Fail(ENOSYS);
}

bool PosixFiles::IsDeniedOrInUse(std::uint32_t error) const {
    return error == EACCES || error == EPERM || error == EBUSY || error == ETXTBSY;
}

bool PosixFiles::IsAlreadyExists(std::uint32_t error) const {
    return error == EEXIST;
}

std::uint32_t PosixFiles::GetLastError() const {
    return lastError;
}

std::wstring PosixFiles::FormatMessage(std::uint32_t error) const {
    char buffer[256] = {};
    const char* text = ::strerror_r(static_cast<int>(error), buffer, sizeof(buffer));
    return DecodeUtf8(text).value_or(std::wstring());
}

}  // namespace platform::posix
