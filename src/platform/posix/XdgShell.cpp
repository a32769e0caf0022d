#include "platform/posix/XdgShell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/FilePath.h"
#include "platform/TextCodec.h"
#include "platform/posix/ExplorerSelect.h"
#include "platform/posix/FileManagerShowItems.h"
#include "platform/posix/FileUri.h"
#include "platform/posix/SpawnSetup.h"

extern char** environ;

namespace platform::posix {
namespace {

constexpr const char* kOpener = "xdg-open";

// The default verb, or "open" in any case, as the shell compares verbs.
bool IsOpen(const std::wstring& verb) {
    if (verb.empty()) return true;
    const std::wstring open = L"open";
    if (verb.size() != open.size()) return false;
    for (std::size_t i = 0; i < verb.size(); ++i) {
        const wchar_t c = verb[i];
        const wchar_t lower = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        if (lower != open[i]) return false;
    }
    return true;
}

// Collects the opener's exit status once it ends, without holding up the caller.
void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the ended opener stays a zombie until the wizard exits.
    }
}

// Starts the opener on `file` in the working folder `directory` (none: the wizard's own);
// whether it started.
bool StartOpener(const std::wstring& file, const std::wstring& directory) {
    std::string opener = kOpener;
    std::string target = EncodeUtf8(file);
    // A name that looks like an option would be taken for one; as a relative path it is the
    // same file.
    if (target.front() == '-') target.insert(0, "./");
    char* argv[] = {opener.data(), target.data(), nullptr};

    // The opener and the browser it may start must not hold the wizard's sockets and files open.
    SpawnSetup setup;
    std::string folder;
    if (!directory.empty()) {
        folder = EncodeUtf8(directory);
        posix_spawn_file_actions_addchdir_np(setup.actions(), folder.c_str());
    }

    pid_t pid = 0;
    if (posix_spawnp(&pid, kOpener, setup.actions(), setup.attributes(), argv, environ) != 0) {
        return false;
    }
    ReapInBackground(pid);
    return true;
}

// `item` as an absolute path without "." and ".." steps or a closing '/', which a URI and the
// folder above it cannot carry: a relative one is taken from `directory`, the folder the file
// manager would have been started in, or else from the wizard's own working folder. Nothing
// when that folder cannot be found.
std::optional<std::filesystem::path> AbsoluteItem(const std::wstring& item,
                                                  const std::wstring& directory) {
    std::filesystem::path path = ToFsPath(item);
    if (path.is_relative()) {
        if (!directory.empty()) path = ToFsPath(directory) / path;
        std::error_code error;
        path = std::filesystem::absolute(path, error);
        if (error) return std::nullopt;
    }
    path = path.lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
    return path;
}

}  // namespace

bool XdgShell::Execute(const std::wstring& verb, const std::wstring& file,
                       const std::wstring& parameters, const std::wstring& directory) const {
    if (file.empty() || !IsOpen(verb)) return false;
    if (parameters.empty()) return StartOpener(file, directory);

    const std::optional<std::wstring> item = ExplorerSelection(file, parameters);
    if (!item) return false;
    const std::optional<std::filesystem::path> path = AbsoluteItem(*item, directory);
    if (!path) return false;
    if (ShowItemInFileManager(FileUri(path->string()), fileManagerTimeout_)) return true;
    // Without a file manager on the bus the folder still comes up, only without the selection.
    return StartOpener(FromFsPath(path->parent_path()), L"");
}

}  // namespace platform::posix
