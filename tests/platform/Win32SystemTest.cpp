#ifdef _WIN32
#include "platform/win32/Win32System.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "platform/TextCodec.h"
#include "platform/VersionResource.h"
#include "platform/win32/PrivateFolderSecurity.h"
#include "support/TempFolder.h"

namespace {

using platform::KnownFolder;
using platform::win32::Win32System;

bool IsDirectory(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The program's own path, as the platform gives it, whole.
TEST(Win32SystemTest, ModuleFileNameIsThisProgramCutToTheBuffer) {
    const Win32System system;
    const std::wstring path = system.GetModuleFileName(32768);
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), L":\\") << platform::EncodeUtf8(path);
    EXPECT_TRUE(Lower(path).ends_with(L"\\test_platform.exe")) << platform::EncodeUtf8(path);

    // A buffer of 5 characters holds 4 of them and the terminating NUL.
    EXPECT_EQ(system.GetModuleFileName(5), path.substr(0, 4));
    EXPECT_EQ(system.GetModuleFileName(path.size() + 1), path);
    EXPECT_EQ(system.GetModuleFileName(path.size()), path.substr(0, path.size() - 1));
    EXPECT_EQ(system.GetModuleFileName(0), L"");
}

TEST(Win32SystemTest, VersionRecordDescribesAWindowsNtSystem) {
    const Win32System system;
    platform::OsVersion version;
    ASSERT_EQ(system.RtlGetVersion(version), platform::kStatusSuccess);
    EXPECT_EQ(version.platformId, 2u);
    EXPECT_GE(version.major, 6u);
    EXPECT_GT(version.build, 0u);
    // A service pack has its name in the record, and only then.
    EXPECT_EQ(version.servicePackMajor > 0, !version.csdVersion.empty())
        << platform::EncodeUtf8(version.csdVersion);
}

// The test is hierarchical: a newer major or minor version passes whatever service pack is
// asked for. Without that, every system after Windows 7 would look like Windows 7 without its
// first service pack, which the HTTP client refuses to talk from.
TEST(Win32SystemTest, VersionTestComparesMajorMinorAndServicePackInThatOrder) {
    const Win32System system;
    platform::OsVersion version;
    ASSERT_EQ(system.RtlGetVersion(version), platform::kStatusSuccess);
    ASSERT_TRUE(version.major > 6 || (version.major == 6 && version.minor >= 1))
        << "the wizard needs Windows 7 or newer";

    EXPECT_TRUE(system.VerifyVersionInfo(6, 1, 0));
    EXPECT_TRUE(system.VerifyVersionInfo(6, 0, 99));
    if (version.major > 6 || version.minor > 1) {
        EXPECT_TRUE(system.VerifyVersionInfo(6, 1, 99));
    }
    EXPECT_FALSE(system.VerifyVersionInfo(version.major + 1, 0, 0));
    // The program declares every system it supports, so the test sees the real version.
    EXPECT_TRUE(system.VerifyVersionInfo(version.major, version.minor, version.servicePackMajor));
    EXPECT_FALSE(system.VerifyVersionInfo(version.major, version.minor + 1, 0));
    EXPECT_FALSE(system.VerifyVersionInfo(
        version.major, version.minor, static_cast<std::uint16_t>(version.servicePackMajor + 1)));
}

// A 32-bit program on 64-bit Windows runs under WOW64, and the system then tells it the real
// processor in PROCESSOR_ARCHITEW6432; a 64-bit program never runs under WOW64.
TEST(Win32SystemTest, Wow64MatchesTheProgramAndTheSystem) {
    const Win32System system;
    // Starts out as the answer the call must overwrite.
    bool wow64 = sizeof(void*) == 8;
    ASSERT_TRUE(system.IsWow64Process(wow64));
    if constexpr (sizeof(void*) == 8) {
        EXPECT_FALSE(wow64);
    } else {
        EXPECT_EQ(wow64, system.GetEnvironmentVariable(L"PROCESSOR_ARCHITEW6432").has_value());
    }
}

TEST(Win32SystemTest, TempPathIsAnExistingFolderEndingInABackslash) {
    const std::optional<std::wstring> temp = Win32System().GetTempPath();
    ASSERT_TRUE(temp.has_value());
    EXPECT_TRUE(temp->ends_with(L"\\")) << platform::EncodeUtf8(*temp);
    EXPECT_TRUE(IsDirectory(*temp)) << platform::EncodeUtf8(*temp);
}

// Each name is the prefix, 16 upper-case hexadecimal digits and ".tmp". A counter, a clock or a
// process number would put the names of folders made one after another close together, so
// the next one could be told from the last; random ones lie far apart.
TEST(Win32SystemTest, UniqueFoldersHaveNamesNobodyCanTellInAdvance) {
    constexpr std::size_t kFolders = 8;
    constexpr std::size_t kDigits = 16;
    const testing_support::TempFolder parent;
    const Win32System system;
    std::set<std::wstring> made;
    std::vector<std::uint64_t> numbers;
    for (std::size_t i = 0; i < kFolders; ++i) {
        const std::optional<std::wstring> folder = system.CreateUniqueFolder(parent.Path(), L"ISV");
        ASSERT_TRUE(folder.has_value());
        ASSERT_TRUE(IsDirectory(*folder));
        made.insert(*folder);
        const std::wstring name = std::filesystem::path(*folder).filename().wstring();
        ASSERT_EQ(name.size(), 3 + kDigits + 4) << platform::EncodeUtf8(name);
        EXPECT_TRUE(name.starts_with(L"ISV")) << platform::EncodeUtf8(name);
        EXPECT_TRUE(name.ends_with(L".tmp")) << platform::EncodeUtf8(name);
        const std::wstring digits = name.substr(3, kDigits);
        EXPECT_EQ(digits.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos)
            << platform::EncodeUtf8(name);
        numbers.push_back(std::stoull(digits, nullptr, 16));
    }
    EXPECT_EQ(made.size(), kFolders);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            const std::uint64_t distance =
                numbers[i] > numbers[j] ? numbers[i] - numbers[j] : numbers[j] - numbers[i];
            EXPECT_GT(distance, std::uint64_t{1} << 32) << i << " and " << j;
        }
    }
    std::set<std::wstring> listed;
    for (const auto& entry : std::filesystem::directory_iterator(parent.FsPath())) {
        listed.insert(entry.path().wstring());
    }
    EXPECT_EQ(listed, made) << "nothing but the folders";
}

// A folder's access list as the system reads it back.
struct AccessList {
    bool isProtected = false;
    // Each entry: who (as text), what it allows, and its flags.
    struct Entry {
        BYTE type;
        BYTE flags;
        ACCESS_MASK mask;
        std::wstring sid;
    };
    std::vector<Entry> entries;
};

std::wstring SidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) return L"?";
    std::wstring result = text;
    ::LocalFree(text);
    return result;
}

AccessList AccessListOf(PSECURITY_DESCRIPTOR descriptor) {
    AccessList list;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        list.isProtected = (control & SE_DACL_PROTECTED) != 0;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return list;
    for (DWORD i = 0; present && dacl != nullptr && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        list.entries.push_back({allowed->Header.AceType, allowed->Header.AceFlags, allowed->Mask,
                                SidText(const_cast<DWORD*>(&allowed->SidStart))});
    }
    return list;
}

std::optional<AccessList> ReadAccessList(const std::wstring& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    AccessList list = AccessListOf(descriptor);
    ::LocalFree(descriptor);
    return list;
}

// Whether the file system keeps the access list a folder is made with. Wine's does not: it
// reads one back made up from the Unix file mode.
bool SystemKeepsAccessLists(const std::wstring& parent) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;SY)", SDDL_REVISION_1,
                                                                &descriptor, nullptr)) {
        return false;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    const std::wstring folder = parent + L"\\probe";
    const bool made = ::CreateDirectoryW(folder.c_str(), &attributes) != FALSE;
    ::LocalFree(descriptor);
    if (!made) return false;
    const std::optional<AccessList> list = ReadAccessList(folder);
    ::RemoveDirectoryW(folder.c_str());
    return list && list->isProtected && list->entries.size() == 1 &&
           list->entries[0].sid == L"S-1-5-18";
}

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return L"?";
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> record(size);
    const bool read = ::GetTokenInformation(token, TokenUser, record.data(), size, &size);
    ::CloseHandle(token);
    return read ? SidText(reinterpret_cast<TOKEN_USER*>(record.data())->User.Sid) : L"?";
}

const wchar_t* const kSystemSid = L"S-1-5-18";
const wchar_t* const kAdministratorsSid = L"S-1-5-32-544";

// The rules of a private folder: protected, so nothing of the folder it is made in is added;
// full control for each of `sids` and no one else, handed down to what is made in it.
void ExpectPrivateFolderRules(const AccessList& list, const std::set<std::wstring>& sids) {
    EXPECT_TRUE(list.isProtected);
    std::set<std::wstring> named;
    for (const AccessList::Entry& entry : list.entries) {
        named.insert(entry.sid);
        EXPECT_EQ(entry.type, ACCESS_ALLOWED_ACE_TYPE) << platform::EncodeUtf8(entry.sid);
        EXPECT_EQ(entry.flags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)
            << platform::EncodeUtf8(entry.sid) << ": inherited, or not handed down";
        EXPECT_EQ(entry.mask, static_cast<ACCESS_MASK>(FILE_ALL_ACCESS))
            << platform::EncodeUtf8(entry.sid);
    }
    EXPECT_EQ(list.entries.size(), sids.size());
    EXPECT_EQ(named, sids);
}

// The rules as they are handed to the system: the user has a place in them only when the
// process runs without administrator rights.
TEST(Win32SystemTest, PrivateFolderRulesAdmitTheUserOnlyWithoutAdministratorRights) {
    const std::wstring user = CurrentUserSid();
    ASSERT_NE(user, L"?");
    const struct {
        bool withUser;
        std::set<std::wstring> sids;
    } cases[] = {
        {false, {kSystemSid, kAdministratorsSid}},
        {true, {kSystemSid, kAdministratorsSid, user}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withUser ? "without administrator rights" : "elevated");
        platform::win32::PrivateFolderSecurity security(c.withUser);
        ASSERT_NE(security.Attributes(), nullptr);
        ExpectPrivateFolderRules(AccessListOf(security.Attributes()->lpSecurityDescriptor), c.sids);
    }
}

// The folder's rules as the system reads them back: its own, whatever the rules of the folder
// it was made in; what is made in it gets the same entries, as inherited ones.
TEST(Win32SystemTest, UniqueFoldersHaveAccessRulesOfTheirOwn) {
    const testing_support::TempFolder parent;
    if (!SystemKeepsAccessLists(parent.Path())) {
        GTEST_SKIP() << "this file system keeps no access lists of its own (Wine)";
    }
    const std::wstring user = CurrentUserSid();
    ASSERT_NE(user, L"?");
    const auto madeWith = [&parent](bool withUser, const wchar_t* name) -> std::wstring {
        platform::win32::PrivateFolderSecurity security(withUser);
        const std::wstring path = parent.Path() + L"\\" + name;
        return ::CreateDirectoryW(path.c_str(), security.Attributes()) ? path : L"";
    };
    const bool elevated = platform::win32::PrivateFolderSecurity::IsElevated();
    const struct {
        const char* what;
        std::wstring folder;
        std::set<std::wstring> sids;
    } cases[] = {
        {"the run's folder, for this process",
         Win32System().CreateUniqueFolder(parent.Path(), L"ISV").value_or(L""),
         elevated ? std::set<std::wstring>{kSystemSid, kAdministratorsSid}
                  : std::set<std::wstring>{kSystemSid, kAdministratorsSid, user}},
        {"for an elevated process", madeWith(false, L"elevated"), {kSystemSid, kAdministratorsSid}},
        {"for a process without administrator rights",
         madeWith(true, L"user"),
         {kSystemSid, kAdministratorsSid, user}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.folder.empty());
        const std::optional<AccessList> list = ReadAccessList(c.folder);
        ASSERT_TRUE(list.has_value());
        ExpectPrivateFolderRules(*list, c.sids);

        // Only where this process may write.
        if (!elevated && c.sids.count(user) == 0) continue;
        const std::wstring file = c.folder + L"\\setup.exe";
        const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        ::CloseHandle(handle);
        const std::optional<AccessList> fileList = ReadAccessList(file);
        ASSERT_TRUE(fileList.has_value());
        std::set<std::wstring> fileSids;
        for (const AccessList::Entry& entry : fileList->entries) {
            fileSids.insert(entry.sid);
            EXPECT_NE(entry.flags & INHERITED_ACE, 0) << platform::EncodeUtf8(entry.sid);
        }
        EXPECT_EQ(fileSids, c.sids) << "the file's entries";
    }
}

TEST(Win32SystemTest, NoUniqueFolderInAFolderThatDoesNotExist) {
    const testing_support::TempFolder parent;
    const std::wstring missing = parent.Path() + L"\\missing";
    EXPECT_EQ(Win32System().CreateUniqueFolder(missing, L"ISV"), std::nullopt);
    EXPECT_FALSE(IsDirectory(missing));
}

TEST(Win32SystemTest, SystemDriveRootIsTheRootOfTheWindowsDrive) {
    const Win32System system;
    const std::wstring root = system.GetSystemDriveRoot();
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root.substr(1), L":\\");
    EXPECT_TRUE(IsDirectory(root));
    const std::optional<std::wstring> windows = system.GetEnvironmentVariable(L"SystemRoot");
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(Lower(windows->substr(0, 3)), Lower(root));
}

// The folder the finish page starts the file manager from: the system's own, which holds it.
TEST(Win32SystemTest, TheWindowsFolderHoldsTheFileManager) {
    const Win32System system;
    const std::optional<std::wstring> windows = system.GetSystemWindowsDirectory();
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(Lower(*windows), Lower(system.GetEnvironmentVariable(L"SystemRoot").value_or(L"")));
    EXPECT_TRUE(system.PathFileExists(*windows + L"\\explorer.exe"));
}

TEST(Win32SystemTest, KnownFoldersOfTheUserExist) {
    const Win32System system;
    for (KnownFolder folder : {KnownFolder::Downloads, KnownFolder::Documents, KnownFolder::Desktop,
                               KnownFolder::LocalAppData, KnownFolder::RoamingAppData,
                               KnownFolder::ProgramData, KnownFolder::ProgramFilesX86}) {
        SCOPED_TRACE(static_cast<int>(folder));
        const std::optional<std::wstring> path = system.GetKnownFolderPath(folder);
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(IsDirectory(*path)) << platform::EncodeUtf8(*path);
        // The default profile's folder, where the system has one, exists too.
        if (const auto defaultUser = system.GetKnownFolderPath(folder, true)) {
            EXPECT_TRUE(IsDirectory(*defaultUser)) << platform::EncodeUtf8(*defaultUser);
        }
    }
}

TEST(Win32SystemTest, EnvironmentVariablesOfAnyLength) {
    const Win32System system;
    EXPECT_EQ(system.GetEnvironmentVariable(L"TARNWICK_TEST_NEVER_SET"), std::nullopt);

    // Longer than the first buffer the adapter tries.
    const std::wstring longValue(5000, L'x');
    ASSERT_EQ(_wputenv_s(L"TARNWICK_TEST_LONG", longValue.c_str()), 0);
    EXPECT_EQ(system.GetEnvironmentVariable(L"TARNWICK_TEST_LONG"), longValue);

    ASSERT_EQ(_wputenv_s(L"TARNWICK_TEST_WIDE", L"Gr\u00fc\u00dfe \u65e5\u672c"), 0);
    EXPECT_EQ(system.GetEnvironmentVariable(L"tarnwick_test_wide"), L"Gr\u00fc\u00dfe \u65e5\u672c")
        << "names compare without regard to case";
}

// The test program carries the wizard's version record.
TEST(Win32SystemTest, FileVersionIsTheOneInTheExecutablesVersionRecord) {
    const std::optional<platform::FileVersion> version = Win32System().GetExecutableFileVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->ms, platform::version_resource::kFileVersionMS);
    EXPECT_EQ(version->ls, platform::version_resource::kFileVersionLS);
}

TEST(Win32SystemTest, MemoryIsReportedInBytes) {
    platform::MemoryStatus status;
    std::uint32_t error = 0;
    ASSERT_TRUE(Win32System().GlobalMemoryStatusEx(status, error)) << error;
    // No Windows the wizard runs on has less than 64 MiB.
    EXPECT_GE(status.totalPhys, 64ull << 20);
}

TEST(Win32SystemTest, FreeSpaceOfTheSystemDriveAndOfNoDrive) {
    const Win32System system;
    std::uint64_t available = 0;
    std::uint32_t error = 0;
    ASSERT_TRUE(system.GetDiskFreeSpaceEx(L"C:\\", available, error)) << error;
    EXPECT_GT(available, 0u);

    const testing_support::TempFolder folder;
    available = 12345;
    EXPECT_FALSE(system.GetDiskFreeSpaceEx(folder.Path() + L"\\missing\\", available, error));
    EXPECT_NE(error, 0u);
    EXPECT_EQ(available, 12345u) << "a failed call leaves the result alone";
}

// The rule measures the drive of a folder by its first three characters, whatever they are.
TEST(Win32SystemTest, VolumeRootIsTheFirstThreeCharactersAsTheyAre) {
    const struct {
        const wchar_t* path;
        const wchar_t* root;
    } cases[] = {
        {L"C:\\Users\\Default\\Desktop", L"C:\\"}, {L"d:\\", L"d:\\"}, {L"C:", L"C:"}, {L"", L""},
        {L"\\\\server\\share\\Desktop", L"\\\\s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::VolumeRootOf(c.path), c.root) << platform::EncodeUtf8(c.path);
    }
}

TEST(Win32SystemTest, PathFileExistsForFilesAndFoldersAlike) {
    const Win32System system;
    const std::wstring program = system.GetModuleFileName(32768);
    const std::wstring folder = program.substr(0, program.rfind(L'\\'));
    const struct {
        std::wstring path;
        bool exists;
    } cases[] = {
        {program, true},
        {Lower(program), true},
        {folder, true},
        {folder + L"\\", true},
        {program + L".missing", false},
        {folder + L"\\missing\\test_platform.exe", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system.PathFileExists(c.path), c.exists) << platform::EncodeUtf8(c.path);
    }
}

TEST(Win32SystemTest, SnapshotListsThisProgramByItsFileName) {
    const std::optional<std::vector<std::wstring>> names = Win32System().SnapshotProcessNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_GT(names->size(), 1u);
    EXPECT_TRUE(std::any_of(names->begin(), names->end(), [](const std::wstring& name) {
        return Lower(name) == L"test_platform.exe";
    }));
}

}  // namespace
#endif
