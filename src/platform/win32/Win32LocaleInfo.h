#pragma once

#include "platform/LocaleInfo.h"

namespace platform::win32 {

class Win32LocaleInfo : public LocaleInfo {
public:
    std::optional<std::wstring> GetUserDefaultLocaleName() const override;
    std::optional<std::wstring> GetNativeLanguageName(
        const std::wstring& localeName) const override;
};

}  // namespace platform::win32
