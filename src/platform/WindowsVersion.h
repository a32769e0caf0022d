#pragma once

#include <cstdint>
#include <functional>

#include "platform/System.h"

namespace platform {

// True when the running system is at least major.minor with that service-pack major, the
// three compared in that order.
bool IsWindowsVersionOrGreater(const System& system, std::uint32_t major, std::uint32_t minor,
                               std::uint16_t servicePackMajor);

// Whether this is a 32-bit process on 64-bit Windows; a failing query counts as no.
bool IsWow64(const System& system);

// The proxy access type a WinHTTP session that follows the system opens with: Windows 7 takes
// its proxy from the default settings; older and newer systems detect it.
std::uint32_t WinHttpAccessTypeFor(const System& system);

// The TLS versions a WinHTTP session may offer, the newest the system has: TLS 1.2 from
// Windows 7 with its first service pack on, with TLS 1.3 from Windows Server 2022 (build 20348)
// and Windows 11 on. Older systems have no TLS 1.2 and offer TLS 1.0. Never SSL 3.0, nor
// TLS 1.0 and 1.1 where TLS 1.2 is there: a server could talk the client down to them.
std::uint32_t WinHttpSecureProtocolsFor(const System& system);

// Sets these on a WinHTTP session through `setSecureProtocols` (WinHttpSetOption with the
// secure-protocols option on the caller's session), and once more without TLS 1.3 when the
// session refuses the first (a system whose WinHTTP lacks it). Whether a set was taken; the
// session's last error then tells why not.
bool SetWinHttpSecureProtocols(const System& system,
                               const std::function<bool(std::uint32_t)>& setSecureProtocols);

}  // namespace platform
