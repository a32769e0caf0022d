#include "api/InstallerArchive.h"

#include <cwctype>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "api/ZipExtraction.h"
#include "platform/FilePath.h"
#include "platform/Services.h"

namespace {

constexpr std::string_view k7zSignature("\x37\x7A\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kZipSignature("PK\x03\x04", 4);
// Both kinds are told apart by this many bytes; a shorter file is neither.
constexpr std::size_t kSignatureLength = k7zSignature.size();
const wchar_t* const kProgramExtension = L".exe";

// `folder` and `name` with one separator between them, as PathAppendW joins them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    if (folder.back() == platform::kPathSeparator) return folder + name;
    return folder + platform::kPathSeparator + name;
}

bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& suffix) {
    if (text.size() < suffix.size()) return false;
    const std::size_t start = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::towlower(text[start + i]) != std::towlower(suffix[i])) return false;
    }
    return true;
}

}  // namespace

int DetectArchiveType(const std::wstring& path) {
    const std::optional<std::string> head =
        platform::GetFiles()->ReadFileStart(path, kSignatureLength);
    if (!head || head->size() < kSignatureLength) return kArchiveNone;
    const std::string_view bytes(*head);
    if (bytes == k7zSignature) return kArchive7z;
    if (bytes.substr(0, kZipSignature.size()) == kZipSignature) return kArchiveZip;
    return kArchiveNone;
}

std::wstring PrepareInstallerPath(const std::wstring& installerPath, int archiveType,
                                  const std::wstring& baseFolder) {
    if (archiveType != kArchiveZip) return installerPath;
    const std::wstring folder = MakeExtractionFolder(installerPath, baseFolder);
    if (!ExtractZip(installerPath, folder)) return installerPath;
    const std::wstring program = FindFirstExe(folder);
    if (program.empty()) return installerPath;
    return JoinPath(folder, program);
}

std::wstring MakeExtractionFolder(const std::wstring& archivePath, const std::wstring& baseFolder) {
    std::wstring name;
    const std::size_t separator = archivePath.rfind(platform::kPathSeparator);
    if (separator != std::wstring::npos) {
        name = archivePath.substr(separator);
        const std::size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
    }
    const std::wstring folder = baseFolder + name;
    const std::shared_ptr<const platform::Files> files = platform::GetFiles();
    // Whatever already has that name counts as the folder, as it does for CreateDirectoryW.
    if (files->CreateDirectory(folder) || files->IsAlreadyExists(files->GetLastError())) {
        return folder;
    }
    return baseFolder;
}

std::wstring FindFirstExe(const std::wstring& folder) {
    const std::optional<std::vector<platform::FolderEntry>> entries =
        platform::GetFiles()->ListFolder(folder);
    if (!entries) return {};
    for (const platform::FolderEntry& entry : *entries) {
        if (!EndsWithIgnoringCase(entry.name, kProgramExtension) || entry.isDirectory) continue;
        // The listing tells a link as itself; one that leads to a folder is a folder here.
        if (entry.isLink && platform::IsDirectory(JoinPath(folder, entry.name))) continue;
        return entry.name;
    }
    return {};
}
