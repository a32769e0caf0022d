#include "api/ZipExtraction.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/ZipArchive.h"

namespace {

// Where a file is written until it is complete, next to its final name.
const wchar_t* const kPartialSuffix = L".partial";

// Where an entry goes, relative to the destination, with the platform's separators: the folder
// it is in (empty for the top level) and, unless the entry is a folder itself, its file name.
struct Entry {
    std::wstring folder;
    std::wstring file;
};

// The folders of an entry name. Archives made on Windows may separate them with backslashes,
// which Windows reads as separators too.
std::vector<std::string> SplitName(const std::string& name) {
    std::vector<std::string> parts(1);
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

bool HasDrivePrefix(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// `folder` and `name` with one separator between them; either may be empty.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    if (folder.back() == platform::kPathSeparator) return folder + name;
    return folder + platform::kPathSeparator + name;
}

// The entry as a path below the destination; nothing when it would leave it: an absolute name
// (a leading separator or a drive letter), a ".." step or a step Windows reads as a drive
// ("C:"), whichever platform unpacks it. Nothing as well for a name that is not UTF-8: it has
// no wide form to be written under.
std::optional<Entry> ContainedEntry(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || HasDrivePrefix(name)) {
        return std::nullopt;
    }
    const bool folder = name.back() == '/' || name.back() == '\\';
    std::vector<std::wstring> steps;
    for (const std::string& part : SplitName(name)) {
        if (part == ".." || HasDrivePrefix(part)) return std::nullopt;
        if (part.empty() || part == ".") continue;
        std::optional<std::wstring> step = platform::DecodeUtf8(part);
        if (!step) return std::nullopt;
        steps.push_back(std::move(*step));
    }
    // Only a folder may name the destination itself ("./").
    if (steps.empty() && !folder) return std::nullopt;
    Entry entry;
    if (!folder) {
        entry.file = std::move(steps.back());
        steps.pop_back();
    }
    for (const std::wstring& step : steps) entry.folder = JoinPath(entry.folder, step);
    return entry;
}

// Makes the folder `path`, in a folder that exists. A folder already there will do; anything
// else of that name will not.
bool MakeFolder(const platform::Files& files, const std::wstring& path) {
    return files.CreateDirectory(path) ||
           (files.IsAlreadyExists(files.GetLastError()) && platform::IsDirectory(path));
}

// Makes the folder `path` and any missing folders above it.
bool MakeFolders(const platform::Files& files, const std::wstring& path) {
    if (MakeFolder(files, path)) return true;
    // The folder above may be missing: it is made first, then this one once more.
    const std::size_t last = path.find_last_not_of(platform::kPathSeparator);
    if (last == std::wstring::npos) return false;
    const std::size_t separator = path.rfind(platform::kPathSeparator, last);
    if (separator == std::wstring::npos || separator == 0) return false;
    return MakeFolders(files, path.substr(0, separator)) && MakeFolder(files, path);
}

// A name next to `target` for the file while it is written, taken by no entry of the archive.
std::wstring PartialName(const std::wstring& target, const std::set<std::wstring>& targets) {
    std::wstring partial = target + kPartialSuffix;
    while (targets.count(partial) != 0) partial += L'~';
    return partial;
}

// Writes one file entry under a temporary name and renames it when it is complete.
bool WriteFile(const platform::Files& files, const platform::ZipArchive& archive,
               std::uint64_t index, const std::wstring& folder, const std::wstring& target,
               const std::wstring& partial) {
    if (!MakeFolders(files, folder)) return false;
    std::unique_ptr<platform::WritableFile> file = files.CreateFile(partial);
    if (!file) return false;
    bool written = archive.ReadEntry(
        index, [&file](const char* data, std::size_t size) { return file->Write(data, size); });
    written = written && file->Close();
    // Closed in any case: Windows neither moves nor deletes a file that is still open.
    file.reset();
    if (written && files.MoveFile(partial, target)) return true;
    files.DeleteFile(partial);
    return false;
}

}  // namespace

bool ExtractZip(const std::wstring& archivePath, const std::wstring& destination) {
    const std::unique_ptr<platform::ZipArchive> archive = platform::ZipArchive::Open(archivePath);
    if (!archive) return false;
    const std::uint64_t count = archive->GetEntryCount();
    if (count < 1) return false;

    // Every name is checked before anything is written.
    std::vector<Entry> entries;
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::optional<std::string> name = archive->GetEntryName(index);
        if (!name) return false;
        std::optional<Entry> entry = ContainedEntry(*name);
        if (!entry) return false;
        entries.push_back(std::move(*entry));
    }

    std::set<std::wstring> targets;
    for (const Entry& entry : entries) {
        targets.insert(JoinPath(JoinPath(destination, entry.folder), entry.file));
    }
    const std::shared_ptr<const platform::Files> files = platform::GetFiles();
    for (std::uint64_t index = 0; index < count; ++index) {
        const Entry& entry = entries[index];
        const std::wstring folder = JoinPath(destination, entry.folder);
        if (entry.file.empty()) {
            if (!MakeFolders(*files, folder)) return false;
            continue;
        }
        const std::wstring target = JoinPath(folder, entry.file);
        if (!WriteFile(*files, *archive, index, folder, target, PartialName(target, targets))) {
            return false;
        }
    }
    return true;
}
