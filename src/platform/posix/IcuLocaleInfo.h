#pragma once

#include "platform/LocaleInfo.h"

namespace platform::posix {

// The user's locale from the environment the C library reads (LC_ALL, then LC_MESSAGES, then
// LANG), and language names from ICU's locale data.
class IcuLocaleInfo : public LocaleInfo {
public:
    std::optional<std::wstring> GetUserDefaultLocaleName() const override;
    std::optional<std::wstring> GetNativeLanguageName(
        const std::wstring& localeName) const override;
};

// "de_DE.UTF-8@euro" as the platform writes it: "de-DE"; nothing for the C and POSIX locales
// and for an empty value.
std::optional<std::wstring> LocaleNameFromPosix(const std::string& value);

}  // namespace platform::posix
