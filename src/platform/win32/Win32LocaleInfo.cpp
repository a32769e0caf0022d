#include "platform/win32/Win32LocaleInfo.h"

#include <windows.h>

namespace platform::win32 {

namespace {
// LOCALE_NAME_MAX_LENGTH, the buffer the calls are made with.
constexpr int kLocaleBufferLength = 85;
}  // namespace

std::optional<std::wstring> Win32LocaleInfo::GetUserDefaultLocaleName() const {
    wchar_t buffer[kLocaleBufferLength] = {};
    if (::GetUserDefaultLocaleName(buffer, kLocaleBufferLength) == 0) return std::nullopt;
    return std::wstring(buffer);
}

std::optional<std::wstring> Win32LocaleInfo::GetNativeLanguageName(
    const std::wstring& localeName) const {
    wchar_t buffer[kLocaleBufferLength] = {};
    if (::GetLocaleInfoEx(localeName.c_str(), LOCALE_SNATIVELANGUAGENAME, buffer,
                          kLocaleBufferLength) == 0) {
        return std::nullopt;
    }
    return std::wstring(buffer);
}

}  // namespace platform::win32
