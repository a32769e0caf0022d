#pragma once

#include <chrono>
#include <string>

namespace platform::posix {

// How long the wizard waits for a file manager before it opens the folder instead. Long enough
// for the bus to start a file manager that is not yet running, short enough that a finish page
// never seems to hang.
inline constexpr std::chrono::milliseconds kFileManagerTimeout{2500};

// Asks the desktop's file manager on the session bus to show `uri`, a file:// URI in ASCII,
// selected in its folder: org.freedesktop.FileManager1.ShowItems([uri], ""). True once a file
// manager answered without error within `timeout`; false without a session bus, with nobody
// owning the name, on an error reply or when the time ran out. Never starts a bus of its own.
bool ShowItemInFileManager(const std::string& uri,
                           std::chrono::milliseconds timeout = kFileManagerTimeout);

}  // namespace platform::posix
