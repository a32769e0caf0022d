#pragma once

#include <string>

// Whether `address` is a web page's address: an absolute http or https URL (the scheme in any
// case) naming a host, optionally with a port, and then a path, query or fragment written with
// the characters a URL may hold. Anything else names no web page: another scheme (file:,
// javascript:, ms-settings:...), a local path, a share (\\server\share), a URL with a user name
// or password in front of its host, one without a host, or one holding quotes, backslashes or
// control characters. The address is taken apart, never compared by its start.
bool IsWebAddress(const std::wstring& address);

// Hands `address` to the shell to open in the user's browser when it is a web address (see
// IsWebAddress); anything else is turned down, which only the shell's record of refusals
// notes. True when the shell was asked. Whether a browser came up is the user's to see.
bool OpenWebLink(const std::wstring& address);
