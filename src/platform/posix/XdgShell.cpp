#include "platform/posix/XdgShell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/TextCodec.h"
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

}  // namespace

bool XdgShell::Execute(const std::wstring& verb, const std::wstring& file,
                       const std::wstring& parameters, const std::wstring& directory) const {
    if (file.empty() || !parameters.empty() || !IsOpen(verb)) return false;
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

}  // namespace platform::posix
