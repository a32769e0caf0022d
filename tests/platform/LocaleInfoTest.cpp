#ifndef _WIN32

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/IcuLocaleInfo.h"

namespace {

TEST(PosixLocale, TheCLibrarysLocaleValuesBecomePlatformLocaleNames) {
    const struct {
        const char* value;
        std::optional<std::wstring> name;
    } cases[] = {
        {"de_DE.UTF-8", L"de-DE"},    {"pl_PL@euro", L"pl-PL"},
        {"ru_RU.KOI8-R@x", L"ru-RU"}, {"tr", L"tr"},
        {"C", std::nullopt},          {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::posix::LocaleNameFromPosix(c.value), c.name) << c.value;
    }
}

// The variables are read in the C library's order of precedence; an empty one does not count.
TEST(PosixLocale, TheFirstVariableThatIsSetDecides) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        std::optional<std::wstring> name;
    } cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "it_IT.UTF-8", L"fr-FR"},
        {"", "de_DE.UTF-8", "it_IT.UTF-8", L"de-DE"},
        {nullptr, nullptr, "it_IT.UTF-8", L"it-IT"},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    const platform::posix::IcuLocaleInfo locale;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const auto& c : cases) {
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}}) {
            if (value != nullptr) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
        EXPECT_EQ(locale.GetUserDefaultLocaleName(), c.name);
    }
    for (const auto& [name, value] : saved) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
}

}  // namespace

#endif
