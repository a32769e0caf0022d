#include "app/TemporaryFolder.h"

#include <optional>
#include <vector>

#include "platform/FilePath.h"
#include "platform/Services.h"

namespace {

// A failed deletion the platform may finish at the next restart.
void LeaveToRestart(const platform::Files& files, const std::wstring& path) {
    if (files.IsDeniedOrInUse(files.GetLastError())) files.ScheduleDeleteAtRestart(path);
}

void DeleteContents(const platform::Files& files, const std::wstring& folder) {
    const std::optional<std::vector<platform::FolderEntry>> entries = files.ListFolder(folder);
    if (!entries) return;
    for (const platform::FolderEntry& entry : *entries) {
        const std::wstring path = folder + platform::kPathSeparator + entry.name;
        if (entry.isDirectory && !entry.isLink) {
            DeleteContents(files, path);
            if (!files.RemoveDirectory(path)) LeaveToRestart(files, path);
        } else if (entry.isDirectory) {
            // A link to a folder: removing it leaves the folder it points to alone.
            if (!files.RemoveDirectory(path)) LeaveToRestart(files, path);
        } else if (!files.DeleteFile(path)) {
            LeaveToRestart(files, path);
        }
    }
}

}  // namespace

void DeleteTemporaryFolder(const std::wstring& folder) {
    if (folder.empty()) return;
    const std::shared_ptr<const platform::Files> files = platform::GetFiles();
    if (!files->ListFolder(folder)) return;
    // An empty folder goes too: each one left behind takes one of the few unique names the
    // system hands out for the next run's folder.
    DeleteContents(*files, folder);
    if (!files->RemoveDirectory(folder)) files->ScheduleDeleteAtRestart(folder);
}
