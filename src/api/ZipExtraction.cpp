#include "api/ZipExtraction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "api/ZipEntryPath.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/ZipArchive.h"

namespace {

// Where a file is written until it is complete, next to its final name.
const wchar_t* const kPartialSuffix = L".partial";

// Where an entry goes, relative to the destination, with the platform's separators: the folder
// it is in (empty for the top level) and, unless the entry is a folder itself, its file name,
// and the size the archive records for it.
struct Entry {
    std::wstring folder;
    std::wstring file;
    std::uint64_t size = 0;
};

// `folder` and `name` with one separator between them; either may be empty.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    if (folder.back() == platform::kPathSeparator) return folder + name;
    return folder + platform::kPathSeparator + name;
}

// The entries of `archive` with their places, when every name may be unpacked and the
// archive is within the limits.
std::optional<std::vector<Entry>> CheckedEntries(const platform::ZipArchive& archive,
                                                 const std::wstring& destination) {
    const std::uint64_t count = archive.GetEntryCount();
    if (count < 1 || count > kMaxZipEntries) return std::nullopt;
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::optional<std::string> name = archive.GetEntryName(index);
        if (!name) return std::nullopt;
        std::optional<ZipEntryPath> path = ToZipEntryPath(*name);
        if (!path) return std::nullopt;
        Entry entry;
        if (!path->isFolder) {
            const std::optional<std::uint64_t> size = archive.GetEntrySize(index);
            // A sum past 64 bits is more than any disk holds.
            if (!size || *size > UINT64_MAX - total) return std::nullopt;
            total += *size;
            entry.size = *size;
            entry.file = std::move(path->steps.back());
            path->steps.pop_back();
        }
        for (const std::wstring& step : path->steps) entry.folder = JoinPath(entry.folder, step);
        entries.push_back(std::move(entry));
    }
    std::uint64_t freeBytes = 0;
    std::uint32_t error = 0;
    if (!platform::GetSystem()->GetDiskFreeSpaceEx(platform::VolumeRootOf(destination), freeBytes,
                                                   error) ||
        total > freeBytes) {
        return std::nullopt;
    }
    return entries;
}

// What one unpacking made, so that it can take it back.
class Unpacking {
public:
    explicit Unpacking(std::shared_ptr<const platform::Files> files) : files_(std::move(files)) {}

    // Makes the folder `path`, in a folder that exists. A folder already there will do;
    // anything else of that name will not.
    bool MakeFolder(const std::wstring& path) {
        if (files_->CreateDirectory(path)) {
            madeFolders_.push_back(path);
            return true;
        }
        return files_->IsAlreadyExists(files_->GetLastError()) && platform::IsDirectory(path);
    }

    // Makes the folder `path` and any missing folders above it.
    bool MakeFolders(const std::wstring& path) {
        if (MakeFolder(path)) return true;
        // The folder above may be missing: it is made first, then this one once more.
        const std::size_t last = path.find_last_not_of(platform::kPathSeparator);
        if (last == std::wstring::npos) return false;
        const std::size_t separator = path.rfind(platform::kPathSeparator, last);
        if (separator == std::wstring::npos || separator == 0) return false;
        return MakeFolders(path.substr(0, separator)) && MakeFolder(path);
    }

    // Writes the file entry `index` under the temporary name `partial` and renames it to
    // `target` when it is complete: exactly as many bytes as the archive records, no more.
    bool WriteFile(const platform::ZipArchive& archive, std::uint64_t index, const Entry& entry,
                   const std::wstring& target, const std::wstring& partial) {
        std::unique_ptr<platform::WritableFile> file = files_->CreateFile(partial);
        if (!file) return false;
        std::uint64_t written = 0;
        bool complete = archive.ReadEntry(index, [&](const char* data, std::size_t size) {
            // Bytes past the recorded size: the archive is damaged, or made to fill the disk.
            if (size > entry.size - written) return false;
            written += size;
            return file->Write(data, size);
        });
        complete = complete && written == entry.size && file->Close();
        // Closed in any case: Windows neither moves nor deletes a file that is still open.
        file.reset();
        if (complete && files_->MoveFile(partial, target)) {
            madeFiles_.push_back(target);
            return true;
        }
        files_->DeleteFile(partial);
        return false;
    }

    // Removes what was made, newest first: the files, then the folders, which are then empty
    // unless someone else wrote into them meanwhile.
    void TakeBack() {
        for (auto file = madeFiles_.rbegin(); file != madeFiles_.rend(); ++file) {
            files_->DeleteFile(*file);
        }
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
            files_->RemoveDirectory(*folder);
        }
        madeFiles_.clear();
        madeFolders_.clear();
    }

private:
    std::shared_ptr<const platform::Files> files_;
    std::vector<std::wstring> madeFiles_;
    std::vector<std::wstring> madeFolders_;
};

// A name next to `target` for the file while it is written, taken by no entry of the archive.
std::wstring PartialName(const std::wstring& target, const std::set<std::wstring>& targets) {
    std::wstring partial = target + kPartialSuffix;
    while (targets.count(partial) != 0) partial += L'~';
    return partial;
}

}  // namespace

bool ExtractZip(const std::wstring& archivePath, const std::wstring& destination) {
    const std::unique_ptr<platform::ZipArchive> archive = platform::ZipArchive::Open(archivePath);
    return archive && ExtractZipArchive(*archive, destination);
}

bool ExtractZipArchive(const platform::ZipArchive& archive, const std::wstring& destination) {
    // Every name and limit is checked before anything is written.
    const std::optional<std::vector<Entry>> entries = CheckedEntries(archive, destination);
    if (!entries) return false;

    std::set<std::wstring> targets;
    for (const Entry& entry : *entries) {
        targets.insert(JoinPath(JoinPath(destination, entry.folder), entry.file));
    }
    Unpacking unpacking(platform::GetFiles());
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const Entry& entry = (*entries)[index];
        const std::wstring folder = JoinPath(destination, entry.folder);
        bool done = unpacking.MakeFolders(folder);
        if (done && !entry.file.empty()) {
            const std::wstring target = JoinPath(folder, entry.file);
            done = unpacking.WriteFile(archive, index, entry, target, PartialName(target, targets));
        }
        if (!done) {
            unpacking.TakeBack();
            return false;
        }
    }
    return true;
}
