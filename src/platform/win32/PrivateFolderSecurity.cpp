#include "platform/win32/PrivateFolderSecurity.h"

#include "platform/win32/UniqueHandle.h"

namespace platform::win32 {
namespace {

// Full control of the folder, handed down to every file and folder made in it.
constexpr DWORD kFullControl = FILE_ALL_ACCESS;
constexpr BYTE kInheritedByAll = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

UniqueHandle OpenProcessTokenForQuery() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
    return UniqueHandle(token);
}

bool MakeWellKnownSid(WELL_KNOWN_SID_TYPE type, std::array<BYTE, SECURITY_MAX_SID_SIZE>& sid) {
    DWORD size = static_cast<DWORD>(sid.size());
    return ::CreateWellKnownSid(type, nullptr, sid.data(), &size) != FALSE;
}

// The TOKEN_USER record of the process token.
bool ReadTokenUser(std::vector<BYTE>& record) {
    const UniqueHandle token = OpenProcessTokenForQuery();
    if (!token) return false;
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return false;
    record.assign(size, 0);
    return ::GetTokenInformation(token.get(), TokenUser, record.data(), size, &size) != FALSE;
}

}  // namespace

PrivateFolderSecurity::PrivateFolderSecurity() : PrivateFolderSecurity(!IsElevated()) {}

PrivateFolderSecurity::PrivateFolderSecurity(bool withUser) {
    built_ = Build(withUser);
}

bool PrivateFolderSecurity::IsElevated() {
    const UniqueHandle token = OpenProcessTokenForQuery();
    if (!token) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size)) {
        return false;
    }
    return elevation.TokenIsElevated != 0;
}

bool PrivateFolderSecurity::Build(bool withUser) {
    if (!MakeWellKnownSid(WinLocalSystemSid, system_) ||
        !MakeWellKnownSid(WinBuiltinAdministratorsSid, administrators_)) {
        return false;
    }
    std::vector<PSID> sids = {system_.data(), administrators_.data()};
    if (withUser) {
        if (!ReadTokenUser(user_)) return false;
        sids.push_back(reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid);
    }

    DWORD size = sizeof(ACL);
    for (PSID sid : sids) size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ::GetLengthSid(sid);
    // An ACL starts on a DWORD boundary.
    acl_.assign((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    const auto acl = reinterpret_cast<PACL>(acl_.data());
    if (!::InitializeAcl(acl, size, ACL_REVISION)) return false;
    for (PSID sid : sids) {
        if (!::AddAccessAllowedAceEx(acl, ACL_REVISION, kInheritedByAll, kFullControl, sid)) {
            return false;
        }
    }

    // Protected: the entries of the folder it is made in are not added to these.
    if (!::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        return false;
    }
    attributes_.nLength = sizeof(attributes_);
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    return true;
}

}  // namespace platform::win32
