#include "platform/WindowsVersion.h"

#include "platform/WinHttp.h"

namespace platform {
namespace {

// The first system whose WinHTTP speaks TLS 1.3: Windows Server 2022, 10.0 build 20348.
// Windows 11 (build 22000 on) has it too; Windows 10's own builds stay below.
constexpr std::uint32_t kFirstTls13Major = 10;
constexpr std::uint32_t kFirstTls13Build = 20348;

}  // namespace

bool IsWindowsVersionOrGreater(const System& system, std::uint32_t major, std::uint32_t minor,
                               std::uint16_t servicePackMajor) {
    return system.VerifyVersionInfo(major, minor, servicePackMajor);
}

bool IsWow64(const System& system) {
    bool wow64 = false;
    return system.IsWow64Process(wow64) && wow64;
}

std::uint32_t WinHttpAccessTypeFor(const System& system) {
    const bool windows7Only =
        IsWindowsVersionOrGreater(system, 6, 1, 0) && !IsWindowsVersionOrGreater(system, 6, 2, 0);
    return windows7Only ? kWinHttpAccessTypeDefaultProxy : kWinHttpAccessTypeAutomaticProxy;
}

std::uint32_t WinHttpSecureProtocolsFor(const System& system) {
    if (!IsWindowsVersionOrGreater(system, 6, 1, 1)) return kWinHttpSecureProtocolTls1;
    std::uint32_t protocols = kWinHttpSecureProtocolTls1_2;
    // The build tells the newer systems apart; only the native call reports it truthfully.
    OsVersion version;
    if (system.RtlGetVersion(version) == kStatusSuccess &&
        (version.major > kFirstTls13Major ||
         (version.major == kFirstTls13Major && version.build >= kFirstTls13Build))) {
        protocols |= kWinHttpSecureProtocolTls1_3;
    }
    return protocols;
}

bool SetWinHttpSecureProtocols(const System& system,
                               const std::function<bool(std::uint32_t)>& setSecureProtocols) {
    const std::uint32_t protocols = WinHttpSecureProtocolsFor(system);
    if (setSecureProtocols(protocols)) return true;
    return (protocols & kWinHttpSecureProtocolTls1_3) != 0 &&
           setSecureProtocols(protocols & ~kWinHttpSecureProtocolTls1_3);
}

}  // namespace platform
