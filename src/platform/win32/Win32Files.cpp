#include "platform/win32/Win32Files.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/win32/SystemMessage.h"
#include "platform/win32/UniqueHandle.h"

// The port names its operations after the calls; the headers would rename them to the A/W
// variants.
#undef CreateDirectory
#undef CreateFile
#undef DeleteFile
#undef FormatMessage
#undef MoveFile
#undef RemoveDirectory

namespace platform::win32 {
namespace {

class Win32WritableFile : public WritableFile {
public:
    explicit Win32WritableFile(UniqueHandle file) : file_(std::move(file)) {}

    bool Write(const void* data, std::size_t size) override {
        if (!file_) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const DWORD portion =
                static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
            DWORD written = 0;
            if (!::WriteFile(file_.get(), bytes, portion, &written, nullptr)) return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

    bool Close() override {
        if (!file_) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        return ::CloseHandle(file_.release()) != FALSE;
    }

private:
    UniqueHandle file_;
};

// An item of a tree being deleted, open as it is.
struct TreeItem {
    UniqueHandle handle;
    // A folder that is no link: one to empty before it goes.
    bool isFolder = false;
    // Why the item cannot be deleted through `handle`, when it cannot.
    DWORD deleteError = ERROR_SUCCESS;
};

// Opens the item itself, never what it points to when it is a link (a reparse point of any
// kind), a folder as well as a file. Others may go on reading and writing it, but nobody may
// rename or delete it meanwhile: a folder that is being emptied keeps the place its path names,
// so the paths of what is in it lead where its listing said.
UniqueHandle OpenAsItIs(const std::wstring& path, DWORD access) {
    const HANDLE handle = ::CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Opens an item for deleting it and, when it is a folder, for listing it. An item that may not
// be deleted (in use, access denied) is opened for listing alone: a folder that has to stay
// can still be emptied. Nothing, with the last error set, when it cannot be opened at all.
// `listedAsLink`: the folder's listing called it a link; it is then never emptied, whatever
// the handle says (a file system that follows some links even when told not to may still
// mark them in its listings).
std::optional<TreeItem> OpenTreeItem(const std::wstring& path, bool listedAsLink) {
    constexpr DWORD kListing = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    TreeItem item;
    item.handle = OpenAsItIs(path, DELETE | kListing);
    if (!item.handle) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return std::nullopt;
        item.deleteError = error;
        item.handle = OpenAsItIs(path, kListing);
        if (!item.handle) {
            ::SetLastError(error);
            return std::nullopt;
        }
    }
    // Judged by what was opened: the path may name something else by now.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(item.handle.get(), &information)) return std::nullopt;
    const DWORD attributes = information.dwFileAttributes;
    item.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !listedAsLink;
    return item;
}

// An entry of a folder's listing.
struct ListedItem {
    std::wstring name;
    bool isLink = false;
};

// The entries of the open folder other than "." and "..", all read before anything in it
// changes. A listing that fails halfway gives the entries read so far: what is left in the
// folder then makes its own deletion fail.
std::vector<ListedItem> ReadEntries(HANDLE folder) {
    // The records start on 8-byte boundaries.
    std::vector<std::uint64_t> buffer(8192);
    const DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
    std::vector<ListedItem> entries;
    // Each call gives the records that follow the last call's, until ERROR_NO_MORE_FILES.
    while (::GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, buffer.data(), size)) {
        const auto* records = reinterpret_cast<const unsigned char*>(buffer.data());
        for (std::size_t offset = 0;;) {
            const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(records + offset);
            std::wstring name(record->FileName, record->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                entries.push_back({std::move(name),
                                   (record->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
            }
            if (record->NextEntryOffset == 0) break;
            offset += record->NextEntryOffset;
        }
    }
    return entries;
}

// Marks the open item for deletion; it goes when its handle is closed.
bool DeleteThroughHandle(const TreeItem& item) {
    if (item.deleteError != ERROR_SUCCESS) {
        ::SetLastError(item.deleteError);
        return false;
    }
    // Its one member, DeleteFile, was renamed by the headers' macro where it was declared.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(item.handle.get(), FileDispositionInfo, &disposition,
                                        sizeof(disposition)) != FALSE;
}

// Empties the folder open as `folder`: its items are listed through that handle and each is
// opened as it is.
void DeleteContents(HANDLE folder, const std::wstring& path,
                    std::vector<TreeDeletionFailure>& failures) {
    for (const ListedItem& entry : ReadEntries(folder)) {
        const std::wstring itemPath = path + L"\\" + entry.name;
        const std::optional<TreeItem> item = OpenTreeItem(itemPath, entry.isLink);
        if (!item) {
            // Gone meanwhile: nothing left to delete.
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) failures.push_back({itemPath, error});
            continue;
        }
        if (item->isFolder) DeleteContents(item->handle.get(), itemPath, failures);
        if (!DeleteThroughHandle(*item)) failures.push_back({itemPath, ::GetLastError()});
    }
}

}  // namespace

std::unique_ptr<WritableFile> Win32Files::CreateFile(const std::wstring& path) const {
    // CREATE_NEW fails on any name that is there. FILE_FLAG_OPEN_REPARSE_POINT makes a link of
    // that name count as there even when it leads nowhere, which would otherwise have the
    // file created where it points.
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        // The closer leaves the invalid value alone.
        return nullptr;
    }
    return std::make_unique<Win32WritableFile>(std::move(file));
}

bool Win32Files::GetFileSize(const std::wstring& path, std::uint64_t& size) const {
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(file.get(), &value)) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

std::optional<std::string> Win32Files::ReadFileStart(const std::wstring& path,
                                                     std::size_t count) const {
    // Shared for writing as well, as the C library opens files: a program that still has the
    // download open does not make it unreadable here.
    const UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        const DWORD portion = static_cast<DWORD>(
            std::min<std::size_t>(count - filled, std::numeric_limits<DWORD>::max()));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + filled, portion, &read, nullptr)) {
            return std::nullopt;
        }
        if (read == 0) break;
        filled += read;
    }
    bytes.resize(filled);
    return bytes;
}

bool Win32Files::CreateDirectory(const std::wstring& path) const {
    return ::CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool Win32Files::MoveFile(const std::wstring& from, const std::wstring& to) const {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool Win32Files::DeleteFile(const std::wstring& path) const {
    return ::DeleteFileW(path.c_str()) != FALSE;
}

std::optional<std::vector<FolderEntry>> Win32Files::ListFolder(const std::wstring& path) const {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<FolderEntry> entries;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        ::SetLastError(error);
        return std::nullopt;
    }
    return entries;
}

bool Win32Files::RemoveDirectory(const std::wstring& path) const {
    return ::RemoveDirectoryW(path.c_str()) != FALSE;
}

std::optional<TreeDeletion> Win32Files::DeleteTree(const std::wstring& path) const {
    const std::optional<TreeItem> folder = OpenTreeItem(path, false);
    if (!folder) return std::nullopt;
    if (!folder->isFolder) {
        ::SetLastError(ERROR_DIRECTORY);
        return std::nullopt;
    }
    TreeDeletion deletion;
    DeleteContents(folder->handle.get(), path, deletion.failures);
    deletion.removed = DeleteThroughHandle(*folder);
    return deletion;
}

bool Win32Files::ScheduleDeleteAtRestart(const std::wstring& path) const {
    return ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

bool Win32Files::IsDeniedOrInUse(std::uint32_t error) const {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

bool Win32Files::IsAlreadyExists(std::uint32_t error) const {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

std::uint32_t Win32Files::GetLastError() const {
    return ::GetLastError();
}

std::wstring Win32Files::FormatMessage(std::uint32_t error) const {
    return FormatSystemMessage(error, nullptr);
}

}  // namespace platform::win32
