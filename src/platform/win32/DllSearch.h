#pragma once

#include <string>

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

// How far the process could narrow down where DLLs loaded by name are looked for.
enum class DllSearch {
    // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32): the system folder only.
    SystemFolderOnly,
    // SetDllDirectoryW(L""): loaders without the call (Windows 7 before its 2011 loader
    // update) still search the program's folder; only the working folder is gone.
    WithoutWorkingFolder,
    // Neither call succeeded.
    Unchanged,
};

// The first thing the programs do. They are started from folders that every download shares
// (Downloads), often with administrator rights, so a DLL that lands beside them must never be
// loaded: from here on DLLs loaded by name come from the system folder. The system's known DLLs
// are mapped from there whatever the search; every other DLL is loaded on first use, after this
// call (cmake/DelayLoad.cmake), through LoadSystemLibrary.
DllSearch RestrictDllSearchToSystemFolder();

// Loads the DLL `name` (a file name, no folder) from the system folder only, or from the
// side-by-side store where the program's manifest names it (the common controls of version 6),
// which the system consults before any folder. Null when it is in neither.
HMODULE LoadSystemLibrary(const std::wstring& name);

// What LoadSystemLibrary does where the loader knows no search flags: the side-by-side store for
// a name the manifest redirects, else the file of that name in the system folder, its own
// imports searched for from that folder on.
HMODULE LoadFromSystemFolder(const std::wstring& name);

}  // namespace platform::win32
