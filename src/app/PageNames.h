#pragma once

// The names pages give themselves; the wizard tells its pages apart by these.
namespace page_name {
inline constexpr const wchar_t* kLanguagePage = L"LanguagePage";
inline constexpr const wchar_t* kLanguagePageBT = L"LanguagePageBT";
inline constexpr const wchar_t* kLoadingPage = L"LoadingPage";
inline constexpr const wchar_t* kWelcomePageIsv = L"WelcomePage";
inline constexpr const wchar_t* kLicensePageIsv = L"LicensePage";
inline constexpr const wchar_t* kWarningPageBTClassic = L"WarningPageBTClassic";
inline constexpr const wchar_t* kProductPage = L"ProductPage";
inline constexpr const wchar_t* kOptionsPageBTClassic = L"OptionsPageBTClassic";
inline constexpr const wchar_t* kConfigurationsPageBTClassic = L"ConfigurationsPageBTClassic";
inline constexpr const wchar_t* kDownloadPageDlm = L"DownloadPageDLM";
inline constexpr const wchar_t* kDownloadPageIsv = L"DownloadPageISV";
inline constexpr const wchar_t* kFinishPageDlm = L"FinishPageDLM";
inline constexpr const wchar_t* kFinishPageIsv = L"FinishPageISV";
inline constexpr const wchar_t* kErrorPage = L"ErrorPage";
}  // namespace page_name
