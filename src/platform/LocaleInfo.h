#pragma once

#include <optional>
#include <string>

namespace platform {

// The user's locale and what the platform knows of languages, one operation per system call.
class LocaleInfo {
public:
    virtual ~LocaleInfo() = default;

    // GetUserDefaultLocaleName: the user's locale name in the platform's form ("de-DE");
    // nothing when the call fails.
    virtual std::optional<std::wstring> GetUserDefaultLocaleName() const = 0;

    // GetLocaleInfoEx with LOCALE_SNATIVELANGUAGENAME: the name of the locale's language in
    // that language ("Deutsch" for "de-DE"); nothing when the platform does not know the
    // locale name, which includes names written with "_" ("en_US").
    virtual std::optional<std::wstring> GetNativeLanguageName(
        const std::wstring& localeName) const = 0;
};

}  // namespace platform
