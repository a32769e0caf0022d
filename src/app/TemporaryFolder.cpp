#include "app/TemporaryFolder.h"

#include <optional>

#include "platform/Services.h"

void DeleteTemporaryFolder(const std::wstring& folder) {
    if (folder.empty()) return;
    const std::shared_ptr<const platform::Files> files = platform::GetFiles();
    // An empty folder goes too: a folder left behind in every run would fill the temporary
    // directory. The tree is deleted without following any link in it, so what a link points
    // to, outside the folder, is never touched.
    const std::optional<platform::TreeDeletion> deletion = files->DeleteTree(folder);
    if (!deletion) return;
    // Each item before the folder that holds it, as the restart deletes them in order.
    for (const platform::TreeDeletionFailure& failure : deletion->failures) {
        if (files->IsDeniedOrInUse(failure.error)) files->ScheduleDeleteAtRestart(failure.path);
    }
    if (!deletion->removed) files->ScheduleDeleteAtRestart(folder);
}
