#pragma once

#include <spawn.h>

namespace platform::posix {

// The file actions and attributes of a child that starts clean, like a process that inherits
// no handles: only the standard streams go across, with default signal handling and nothing
// blocked, whatever this process or the thread starting it has set up for itself.
class SpawnSetup {
public:
    SpawnSetup();
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

}  // namespace platform::posix
