#pragma once

#include <array>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace platform::win32 {

// The access rules of a folder that only the system, the administrators and, when this process
// runs without administrator rights, its user may touch: nothing is inherited from the folder
// it is made in, and everything made in it inherits the same rules. Handed to CreateDirectoryW,
// they are in force from the moment the folder exists; a folder that inherited the temporary
// directory's rules would let other processes of the user change what an elevated process
// later starts from it.
class PrivateFolderSecurity {
public:
    // The rules for this process: with the user when it is not elevated, or when the system
    // cannot tell (it then cannot be).
    PrivateFolderSecurity();
    // The rules with or without the user, whatever this process is.
    explicit PrivateFolderSecurity(bool withUser);
    PrivateFolderSecurity(const PrivateFolderSecurity&) = delete;
    PrivateFolderSecurity& operator=(const PrivateFolderSecurity&) = delete;

    // For CreateDirectoryW; null when the rules could not be built (no folder should be made
    // then).
    SECURITY_ATTRIBUTES* Attributes() { return built_ ? &attributes_ : nullptr; }

    // Whether the process token says it runs with administrator rights; false when it cannot
    // be asked.
    static bool IsElevated();

private:
    bool Build(bool withUser);

    std::array<BYTE, SECURITY_MAX_SID_SIZE> system_{};
    std::array<BYTE, SECURITY_MAX_SID_SIZE> administrators_{};
    // The TOKEN_USER record, which holds the user's SID.
    std::vector<BYTE> user_;
    std::vector<DWORD> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool built_ = false;
};

}  // namespace platform::win32
