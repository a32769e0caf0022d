#include "platform/win32/DllSearch.h"

#include <cstring>
#include <vector>

// After windows.h.
#include <delayimp.h>

namespace platform::win32 {
namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Whether the activation context in force (the program's manifest) takes `name` from the
// side-by-side store.
bool RedirectedByManifest(const std::wstring& name) {
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof(data);
    return ::FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                      name.c_str(), &data) != FALSE;
}

// The system folder with `name` in it; empty when the folder cannot be had.
std::wstring InSystemFolder(const std::wstring& name) {
    std::vector<wchar_t> folder(MAX_PATH);
    for (;;) {
        const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length == 0) return {};
        if (length < folder.size()) {
            std::wstring path(folder.data(), length);
            if (path.back() != L'\\') path += L'\\';
            return path + name;
        }
        folder.resize(length);
    }
}

// The loader calls this before it loads a DLL of the delay-load import table; the module
// returned is taken instead. Null leaves the loading to the loader, which then loads by name
// with the process's search: that happens only for a DLL the system folder does not have.
FARPROC WINAPI LoadDelayedLibrary(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) {
        return nullptr;
    }
    // The names are those of the import table: plain ASCII.
    const std::wstring name(info->szDll, info->szDll + std::strlen(info->szDll));
    return reinterpret_cast<FARPROC>(LoadSystemLibrary(name));
}

}  // namespace

DllSearch RestrictDllSearchToSystemFolder() {
    // Resolved by name: loaders without the call would refuse to start a program that imports
    // it. kernel32 is in every process.
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC address =
        kernel32 != nullptr ? ::GetProcAddress(kernel32, "SetDefaultDllDirectories") : nullptr;
    if (address != nullptr) {
        const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
            reinterpret_cast<void (*)()>(address));
        if (setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            return DllSearch::SystemFolderOnly;
        }
    }
    return ::SetDllDirectoryW(L"") ? DllSearch::WithoutWorkingFolder : DllSearch::Unchanged;
}

HMODULE LoadSystemLibrary(const std::wstring& name) {
    // The side-by-side store answers before the search flags are looked at, so the common
    // controls still come in version 6.
    if (HMODULE module = ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return module;
    }
    // Loaders without search flags refuse them as an invalid parameter.
    if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    return LoadFromSystemFolder(name);
}

HMODULE LoadFromSystemFolder(const std::wstring& name) {
    // A name the manifest redirects is resolved in the side-by-side store before any folder;
    // by its path in the system folder it would come in the older version.
    if (RedirectedByManifest(name)) return ::LoadLibraryExW(name.c_str(), nullptr, 0);
    const std::wstring path = InSystemFolder(name);
    if (path.empty()) return nullptr;
    // With a full path, the DLL's own imports are looked for in its folder first.
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace platform::win32

// The delay-load helper of the C runtime asks this hook before it loads a DLL (declared with C
// linkage in <delayimp.h>).
PfnDliHook __pfnDliNotifyHook2 = platform::win32::LoadDelayedLibrary;
