#include "platform/posix/IcuLocaleInfo.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>

#include "platform/TextCodec.h"

namespace platform::posix {

std::optional<std::wstring> LocaleNameFromPosix(const std::string& value) {
    std::string name = value.substr(0, value.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return DecodeUtf8(name);
}

std::optional<std::wstring> IcuLocaleInfo::GetUserDefaultLocaleName() const {
    // The first variable that is set and not empty decides, as it does for the C library.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LocaleNameFromPosix(value);
    }
    return std::nullopt;
}

std::optional<std::wstring> IcuLocaleInfo::GetNativeLanguageName(
    const std::wstring& localeName) const {
    // The platform's names use "-"; the other separator is refused there, so here as well.
    if (localeName.empty() || localeName.find(L'_') != std::wstring::npos) return std::nullopt;
    std::string icuName = EncodeUtf8(localeName);
    for (char& c : icuName) {
        if (c == '-') c = '_';
    }
    const icu::Locale locale(icuName.c_str());
    if (locale.isBogus() || *locale.getISO3Language() == '\0') return std::nullopt;
    icu::UnicodeString display;
    locale.getDisplayLanguage(locale, display);
    std::string utf8;
    display.toUTF8String(utf8);
    // A language ICU has no name for is shown by its code: the platform does not know it.
    if (utf8.empty() || utf8 == locale.getLanguage()) return std::nullopt;
    return DecodeUtf8(utf8);
}

}  // namespace platform::posix
