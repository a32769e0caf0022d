#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file open for writing. Destroying the object closes it without a check; Close says whether
// everything written reached the file.
class WritableFile {
public:
    virtual ~WritableFile() = default;

    // WriteFile: all `size` bytes, or false (a full disk, a failing device).
    virtual bool Write(const void* data, std::size_t size) = 0;
    // CloseHandle after the last write: false when the file could not be completed.
    virtual bool Close() = 0;
};

// One entry of a folder as FindFirstFileW/FindNextFileW list it.
struct FolderEntry {
    std::wstring name;
    bool isDirectory = false;
    // A link (reparse point): removed as it is, never followed, so nothing outside the folder
    // it sits in is touched through it.
    bool isLink = false;
};

// An item DeleteTree could not delete, with the system's error code of the call that failed.
struct TreeDeletionFailure {
    std::wstring path;
    std::uint32_t error = 0;
};

// What DeleteTree left.
struct TreeDeletion {
    // The items inside the folder that could not be deleted, each listed before the folder that
    // holds it.
    std::vector<TreeDeletionFailure> failures;
    // Whether the folder itself is gone (or goes once the last one who has it open closes it).
    bool removed = false;
};

// The file calls a download makes, with the system's error codes.
class Files {
public:
    virtual ~Files() = default;

    // CreateFileW with CREATE_NEW for writing: a new file, never one reached through a link.
    // Null when the file cannot be made: anything of that name there already, a link too
    // (IsAlreadyExists tells by the code), a missing folder, a name the platform refuses. Every
    // leg refuses what Windows refuses in a name (<>:"|?* and control characters), so a
    // download ends the same way everywhere.
    virtual std::unique_ptr<WritableFile> CreateFile(const std::wstring& path) const = 0;
    // Opens the file for reading and takes its size (GetFileSizeEx).
    virtual bool GetFileSize(const std::wstring& path, std::uint64_t& size) const = 0;
    // CreateFileW for reading and ReadFile: the first `count` bytes of the file, fewer when the
    // file is shorter; nothing when it cannot be opened or read (it does not exist, or is a
    // folder). Others may have the file open for reading or writing meanwhile.
    virtual std::optional<std::string> ReadFileStart(const std::wstring& path,
                                                     std::size_t count) const = 0;
    // CreateDirectoryW: one folder, in a folder that exists. False when it cannot be made, also
    // when something of that name is there already, which IsAlreadyExists tells by the code.
    // Every leg refuses the names CreateFile refuses.
    virtual bool CreateDirectory(const std::wstring& path) const = 0;
    // MoveFileExW with MOVEFILE_REPLACE_EXISTING, within one folder.
    virtual bool MoveFile(const std::wstring& from, const std::wstring& to) const = 0;
    // DeleteFileW: a file, or a link as it is; never what a link points to.
    virtual bool DeleteFile(const std::wstring& path) const = 0;
    // The entries of a folder other than "." and "..", in no particular order; nothing when
    // the folder cannot be read (it does not exist, or is no folder).
    virtual std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& path) const = 0;
    // RemoveDirectoryW: an empty folder, or a link to a folder.
    virtual bool RemoveDirectory(const std::wstring& path) const = 0;
    // Deletes the folder `path` with everything in it. Each item is opened as it is, a link
    // never followed, and judged by what was opened; a folder is listed and emptied through
    // what was opened, not by its path again. So a link (a symbolic link, a junction, any
    // reparse point) is removed as a link and nothing outside the folder is reached through
    // one, also when one takes an item's place while the deletion runs. Nothing is done, and
    // nothing returned, when `path` is no folder: missing, a file, or a link itself.
    virtual std::optional<TreeDeletion> DeleteTree(const std::wstring& path) const = 0;
    // MoveFileExW(path, null, MOVEFILE_DELAY_UNTIL_REBOOT): the item goes when the system
    // restarts. False where the platform has no such thing.
    virtual bool ScheduleDeleteAtRestart(const std::wstring& path) const = 0;
    // Whether a failure's code says access was denied or the item is in use, the cases where a
    // deletion is left to the next restart.
    virtual bool IsDeniedOrInUse(std::uint32_t error) const = 0;
    // Whether a failure's code says a file or folder of that name is there already.
    virtual bool IsAlreadyExists(std::uint32_t error) const = 0;

    // The calling thread's error code of the last call that failed, and the system's text for
    // a code.
    virtual std::uint32_t GetLastError() const = 0;
    virtual std::wstring FormatMessage(std::uint32_t error) const = 0;
};

}  // namespace platform
