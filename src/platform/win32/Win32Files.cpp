#include "platform/win32/Win32Files.h"

#include <algorithm>
#include <limits>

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
