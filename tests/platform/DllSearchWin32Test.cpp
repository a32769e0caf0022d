#ifdef _WIN32
#include "platform/win32/DllSearch.h"

#include <cwctype>
#include <string>
#include <vector>

// After windows.h.
#include <delayimp.h>

#include <gtest/gtest.h>

#include "platform/TextCodec.h"

namespace {

using platform::win32::DllSearch;
using platform::win32::LoadFromSystemFolder;
using platform::win32::LoadSystemLibrary;

// Beside this test program, as a planted DLL lies beside the wizard; the system folder has no
// DLL of that name.
const std::wstring kPlanted = platform::DecodeUtf8(TARNWICK_PLANTED_PROBE_NAME).value();

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring ModulePath(HMODULE module) {
    std::vector<wchar_t> path(32768);
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

// Whether `module` was loaded from the system folder. A 32-bit program on 64-bit Windows has
// its own system folder, which it may see under either name.
bool FromSystemFolder(HMODULE module) {
    const std::wstring path = Lower(ModulePath(module));
    for (auto folderOf : {::GetSystemDirectoryW, ::GetSystemWow64DirectoryW}) {
        wchar_t folder[MAX_PATH] = {};
        const UINT length = folderOf(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) continue;
        const std::wstring prefix = Lower(std::wstring(folder, length) + L"\\");
        if (path.starts_with(prefix) && path.find(L'\\', prefix.size()) == std::wstring::npos) {
            return true;
        }
    }
    return false;
}

class Module {
public:
    explicit Module(HMODULE module) : module_(module) {}
    ~Module() {
        if (module_ != nullptr) ::FreeLibrary(module_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// Both ways of loading a system DLL take it from the system folder, and neither finds the DLL
// planted beside the program, which a search that starts in the program's folder does find.
TEST(DllSearchWin32Test, SystemDllsComeFromTheSystemFolderOnly) {
    for (auto load : {LoadSystemLibrary, LoadFromSystemFolder}) {
        for (const wchar_t* name : {L"version.dll", L"winhttp.dll", L"msftedit.dll"}) {
            SCOPED_TRACE(platform::EncodeUtf8(name));
            const Module module(load(name));
            ASSERT_NE(module.get(), nullptr);
            EXPECT_TRUE(FromSystemFolder(module.get()))
                << platform::EncodeUtf8(ModulePath(module.get()));
        }
        EXPECT_EQ(Module(load(kPlanted)).get(), nullptr);
    }
    const Module found(::LoadLibraryExW(kPlanted.c_str(), nullptr, 0));
    EXPECT_NE(found.get(), nullptr) << "the planted DLL is not where a plain search looks";
}

// The program's manifest asks for version 6 of the common controls, which the side-by-side
// store holds: loaded from the system folder by path, they would come in the older version.
TEST(DllSearchWin32Test, TheCommonControlsComeFromTheSideBySideStore) {
    for (auto load : {LoadSystemLibrary, LoadFromSystemFolder}) {
        const Module module(load(L"comctl32.dll"));
        ASSERT_NE(module.get(), nullptr);
        const std::wstring path = Lower(ModulePath(module.get()));
        EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << platform::EncodeUtf8(path);
        EXPECT_NE(path.find(L"common-controls"), std::wstring::npos) << platform::EncodeUtf8(path);
        EXPECT_FALSE(FromSystemFolder(module.get()));
    }
}

// The C runtime's delay-load helper asks the hook before it loads a DLL on first use: the hook
// must be ours, and load from the system folder only.
TEST(DllSearchWin32Test, DllsLoadedOnFirstUseComeFromTheSystemFolder) {
    ASSERT_NE(__pfnDliNotifyHook2, nullptr);
    const auto loadDelayed = [](const char* name) {
        DelayLoadInfo info{};
        info.cb = sizeof(info);
        info.szDll = name;
        return reinterpret_cast<HMODULE>(__pfnDliNotifyHook2(dliNotePreLoadLibrary, &info));
    };
    const Module version(loadDelayed("version.dll"));
    ASSERT_NE(version.get(), nullptr);
    EXPECT_TRUE(FromSystemFolder(version.get()));
    EXPECT_EQ(Module(loadDelayed(TARNWICK_PLANTED_PROBE_NAME)).get(), nullptr);
}

// Once the search is restricted, a plain load by name no longer finds the planted DLL either.
// The restriction holds for the whole process: the test takes it back at its end.
TEST(DllSearchWin32Test, TheRestrictedSearchLeavesOutTheProgramsFolder) {
    EXPECT_NE(Module(::LoadLibraryW(kPlanted.c_str())).get(), nullptr);
    EXPECT_EQ(platform::win32::RestrictDllSearchToSystemFolder(), DllSearch::SystemFolderOnly);
    EXPECT_EQ(Module(::LoadLibraryW(kPlanted.c_str())).get(), nullptr);
    const Module system(::LoadLibraryW(L"version.dll"));
    EXPECT_NE(system.get(), nullptr);
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    ::SetDllDirectoryW(nullptr);
}

}  // namespace
#endif
